/*
 * Tables of plain rig data are turned into complete scene objects by two builders, one for
 * playable animals and one for creatures. RegisterRigs ties each row to a template path, and a
 * body is built only when that template is instantiated. Both builders add the body, stats,
 * animator and controller before the controls or AI, whose helpers take the controller by
 * reference. Animals and creatures pass each other's layer as a mask, so the two layers must stay
 * distinct.
 */
#pragma once
// Animals and creatures for the package's tests, built from the package and the engine alone: the
// same bodies, gears, modes and parts as the game's templates, under the same paths ("GameScene/Animal"
// + n, "Enemy/" + name), without the game's own scripts. Content data (animator graphs, clips, the
// attack variables) is read from the content folder like any data asset.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Layers.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "packages/animal/AnimalAssembly.h"
#include "packages/animal/Animal.h"
#include "packages/animal/AttackTrigger.h"
#include "packages/animal/EffectManager.h"
#include "packages/animal/Footsteps.h"
#include "packages/animal/ScriptableVariables.h"
#include "packages/animal/Stats.h"

namespace animal_test {

using animal::AddAnimator;
using animal::AddAttackTrigger;
using animal::AddBody;
using animal::AddLook;
using animal::BodySize;
using animal::MakeSpeedSet;

inline int PlayerLayer() { return engine::LayerMask::NameToLayer("Animal"); }
// Adds the layer on first use, because BuildAnimal shifts 1 by this index and may run before any
// creature exists. Layer 12 gives the mask 4096.
inline int CreatureLayer() {
    if (engine::LayerMask::NameToLayer("Enemy") < 0) engine::LayerMask::AddLayer(12, "Enemy");
    return engine::LayerMask::NameToLayer("Enemy");
}

// One named set of gears. The length of gears fixes the top gear that an index clamps to, and
// position is shared by every gear in the set. The name is the key that SpeedSet_Get looks up.
struct GearSet {
    std::string name;
    std::vector<float> gears;
    float position;
};

struct AnimalRig {
    std::string graph;
    BodySize size;
    std::vector<GearSet> sets;
    bool trails = false;
};

// The four playable animals, in the game's order: wolf, dolphin, crocodile, eagle.
inline const std::vector<AnimalRig>& AnimalRigs() {
    // Row order is part of the template paths: row 0 becomes "GameScene/Animal0", so inserting a
    // row renames those after it. The list is static because the registered builders keep
    // references to its rows.
    static const std::vector<AnimalRig> rigs = {
        {.graph = "Animals/Graphs/Animal", .size = {0.35f, 1.2f, 0.9f}, .sets = {{"Ground", {1, 2, 3}, 1.5f}}},
        {.graph = "Animals/Graphs/Swimmer",
         .size = {0.4f, 1.8f, 0.8f},
         .sets = {{"Swim", {1, 2, 3}, 1.6f}, {"Underwater", {1, 2, 3}, 1.6f}}},
        {.graph = "Animals/Graphs/Animal",
         .size = {0.35f, 2.0f, 0.6f},
         .sets = {{"Ground", {1, 2, 3}, 1.2f}, {"Swim", {1, 2, 3}, 1.4f}, {"Underwater", {1, 2, 3}, 1.4f}}},
        {.graph = "Animals/Graphs/Animal",
         .size = {0.25f, 0.7f, 0.6f},
         .sets = {{"Ground", {1, 2}, 1.0f}, {"Fly", {1, 2, 3}, 3.0f}, {"Swim", {1}, 0.8f}},
         .trails = true},
    };
    return rigs;
}

// Assembles a playable animal from its row. The speed sets and modes are filled in and the
// animator is linked before AddPlayerControls receives the controller.
inline void BuildAnimal(engine::SceneObject& root, const AnimalRig& rig) {
    root.setLayer(PlayerLayer());
    root.setTag("Player");
    AddBody(root, rig.size);
    auto& stats = root.AddComponent<animal::Stats>();
    stats.AddStat("Health", 100);
    auto& animator = AddAnimator(root, rig.graph);
    auto& controller = root.AddComponent<animal::Animal>();
    for (auto& set : rig.sets) controller.speedSets.push_back(MakeSpeedSet(set.name, set.gears, set.position));
    // HitStart and HitEnd are seconds from the start of the attack and lie within Duration. Bite
    // and Claw share trigger 1, while DoubleClaw arms trigger 2. AnimalModesTest samples the bite
    // at fixed times, so new timings here need new steps there.
    controller.modes.push_back(animal::MakeAttackMode({
        {.Index = 1, .Name = "Bite", .Duration = 0.7f, .AttackTrigger = 1, .HitStart = 0.15f, .HitEnd = 0.45f},
        {.Index = 2, .Name = "Claw", .Duration = 0.8f, .AttackTrigger = 1, .HitStart = 0.2f, .HitEnd = 0.5f},
        {.Index = 3, .Name = "DoubleClaw", .Duration = 1.0f, .AttackTrigger = 2, .HitStart = 0.2f, .HitEnd = 0.7f},
    }));
    controller.modes.push_back(animal::MakeActionMode());
    controller.animator = &animator;
    animal::AddPlayerControls(root, controller, stats, rig.size, 1 << CreatureLayer(),
                              engine::Resources::Load<animal::FloatVar>("Animals/PlayerAttack"),
                              engine::Resources::Load<animal::FloatVar>("Animals/PlayerDoubleAttack"));

    // Added with or without trails; a rig without them just has an empty effect list.
    auto& effects = root.AddComponent<animal::EffectManager>();
    if (rig.trails) {
        int id = 0;
        for (const char* name : {"TrailLeft", "TrailRight"}) {
            auto& trail = engine::SceneObject::Create(name, &root);
            // The id is still 0 for TrailLeft, which gives the negative side, and 1 for
            // TrailRight. It is raised only when the effect is stored below, so the position has
            // to be set first.
            trail.transform().setLocalPosition({id == 0 ? -rig.size.length : rig.size.length, 0.3f, -0.2f});
            auto& ps = trail.AddComponent<engine::ParticleSystem>();
            ps.main.playOnAwake = false;
            // The trail starts inactive, and its particle system does not play on awake, so
            // nothing is emitted just because the animal was spawned.
            trail.SetActive(false);
            effects.Effects.push_back({id++, name, &trail});
        }
    }
    animal::AddFootsteps(root, controller);
    AddLook(root, rig.size);
}

// One creature row. The name becomes the end of its "Enemy/" path, so it must be unique among the
// rows; the aggressive flag and both radii go straight to AddCreatureAI.
struct CreatureRig {
    std::string name;
    bool aggressive;
    BodySize size;
    std::vector<float> gears;
    float lookRadius;
    float distanceRadius;
};

inline const std::vector<CreatureRig>& CreatureRigs() {
    static const std::vector<CreatureRig> rigs = {
        {.name = "Deer", .aggressive = false, .size = {0.35f, 1.3f, 1.2f}, .gears = {1, 2.5f, 4}, .lookRadius = 2.5f, .distanceRadius = 1.2f},
        {.name = "Wolf", .aggressive = true, .size = {0.35f, 1.2f, 0.9f}, .gears = {1, 2, 3}, .lookRadius = 3, .distanceRadius = 1.3f},
    };
    return rigs;
}

// Mirrors BuildAnimal, with AI in place of player controls and the player layer as its mask. Every
// creature shares one animator graph and has a single "Ground" set, so its row varies only in
// size, gears and behaviour.
inline void BuildCreature(engine::SceneObject& root, const CreatureRig& rig) {
    root.setLayer(CreatureLayer());
    root.setTag("Enemy");
    AddBody(root, rig.size);
    root.AddComponent<animal::Stats>().AddStat("Health", 100);
    auto& animator = AddAnimator(root, "Animals/Graphs/Animal");
    auto& controller = root.AddComponent<animal::Animal>();
    controller.speedSets.push_back(MakeSpeedSet("Ground", rig.gears, 1.5f, 200));
    // Both attacks arm trigger 1. The bite opens its window at 0.25 s, later than the playable
    // animals' 0.15 s.
    controller.modes.push_back(animal::MakeAttackMode({
        {.Index = 1, .Name = "Bite", .Duration = 0.9f, .AttackTrigger = 1, .HitStart = 0.25f, .HitEnd = 0.55f},
        {.Index = 2, .Name = "Swipe", .Duration = 1.0f, .AttackTrigger = 1, .HitStart = 0.3f, .HitEnd = 0.6f},
    }));
    controller.animator = &animator;
    animal::AddCreatureAI(root, controller, rig.size, rig.aggressive, 1 << PlayerLayer(), rig.lookRadius,
                          rig.distanceRadius);
    AddLook(root, rig.size);
}

// Registers the rigs under the game's template paths (safe to repeat).
inline void RegisterRigs() {
    for (std::size_t i = 0; i < AnimalRigs().size(); ++i) {
        // The lambda outlives this loop, so rig must refer to the row in the static list; a local
        // copy captured by reference would dangle by the time the template is built.
        const AnimalRig& rig = AnimalRigs()[i];
        engine::Templates::Register("GameScene/Animal" + std::to_string(i),
                                    [&rig](engine::SceneObject& root) { BuildAnimal(root, rig); });
    }
    for (const CreatureRig& rig : CreatureRigs())
        engine::Templates::Register("Enemy/" + rig.name, [&rig](engine::SceneObject& root) { BuildCreature(root, rig); });
}

}  // namespace animal_test
