/*
 * Gives an animal its skill components and fills them from a fixed table of skill names per
 * animal. AddPlayerSkills equips a playable animal with an effect mount, skill bar, hot keys and
 * item slots, while AddMenuSkillList adds just the skills and their bar. Both fill defaultSkills
 * through loadSkillSet, so the menu lists the same skills in the same order as the game.
 */
#include <string>
#include <vector>

#include "Script/Skill/PlayerSkills.h"
#include "Script/Skill/ScriptableSkill.h"
#include "Script/Skill/Skillbar.h"
#include "Script/Skill/SkillbarHotKeys.h"
#include "content/Skills/SkillContent.h"
#include "content/UI/PlayerScreens.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Resources.h"
#include "engine/util/Log.h"

namespace content {
namespace {
// Which skills each player animal carries, in bar order. Slot 3 is the skill the revive casts.
struct AnimalSkillSet {
    const char* animal;
    std::vector<const char*> skills;
};
const std::vector<AnimalSkillSet>& SkillSets() {
    // Slots count from 0, so slot 3 is the fourth name: "Teleport" in each of these sets.
    // Inserting a skill before it would change what the revive casts.
    static const std::vector<AnimalSkillSet> sets = {
        {.animal = "Wolf", .skills = {"DoubleClaw", "Sprint", "FrostNova", "Teleport", "ThickFur"}},
        {.animal = "Dolphin", .skills = {"WaterJet", "BubbleShield", "FrostNova", "Teleport"}},
        {.animal = "Crocodile", .skills = {"DoubleClaw", "BubbleShield", "WaterJet", "Teleport"}},
        {.animal = "Eagle", .skills = {"IceArrows", "WindShot", "BattleCry", "Teleport", "Sprint"}},
    };
    return sets;
}
}  // namespace

namespace {
void loadSkillSet(game::PlayerSkills& skills, const engine::SceneObject& root, const std::string& animalName) {
    const AnimalSkillSet* set = nullptr;
    for (const auto& s : SkillSets())
        if (animalName == s.animal) set = &s;
    if (!set) {
        engine::Log::Error("Animal template " + root.name() + ": no skill set for \"" + animalName + "\"");
        return;
    }
    for (const char* name : set->skills) {
        const std::string path = std::string(game::ScriptableSkill::ResourceFolder) + "/" + name;
        auto* data = engine::Resources::Load<game::ScriptableSkill>(path);
        if (!data) engine::Log::Error("Animal template " + root.name() + ": missing skill \"" + path + "\"");
        // A skill that failed to load is still added, as null, to keep the later ones in place:
        // without "FrostNova", "Teleport" stays in slot 3. Readers of defaultSkills must expect
        // null entries.
        skills.defaultSkills.push_back(data);
    }
}
}  // namespace

game::PlayerSkills& AddPlayerSkills(engine::SceneObject& root, const std::string& animalName, float height, float reach) {
    auto& mount = engine::SceneObject::Create("EffectMount", &root);
    mount.transform().setLocalPosition({0, height, reach});
    // One unit ahead of the mount, so the two points give a direction: with height 1 and reach 2,
    // the mount is at (0, 1, 2) and Aim at (0, 1, 3) in the animal's space.
    engine::SceneObject::Create("Aim", &mount).transform().setLocalPosition({0, 0, 1});

    auto& skills = root.AddComponent<game::PlayerSkills>();
    skills.effectMount = mount;
    auto& bar = root.AddComponent<game::Skillbar>();
    bar.skills = skills;
    root.AddComponent<game::SkillbarHotKeys>().skillbar = bar;
    AddPlayerItemSlots(root);
    loadSkillSet(skills, root, animalName);
    return skills;
}

game::PlayerSkills& AddMenuSkillList(engine::SceneObject& root, const std::string& animalName) {
    auto& skills = root.AddComponent<game::PlayerSkills>();
    root.AddComponent<game::Skillbar>().skills = skills;
    loadSkillSet(skills, root, animalName);
    return skills;
}

}  // namespace content
