#pragma once
#include <string_view>

namespace content {

// The template of the behaviour-AI species, "Creature/Spinosaurus": a meat eater that walks and fights
// (SpinosaurusAI with its animator graph "Animals/Graphs/Spinosaurus", its sounds under
// "Animals/Audio/Spinosaurus/", a rigid body with the colliders "root", "head", "jaw" and "tail").
// A scene places copies and renames them (a copy's "(Clone)" name marks it as made at run time,
// which the scene's ManagerAI removes), and sets each one's needs, path and targets.
inline constexpr std::string_view kSpinosaurusTemplate = "Creature/Spinosaurus";
void RegisterSpinosaurusTemplate();

}  // namespace content
