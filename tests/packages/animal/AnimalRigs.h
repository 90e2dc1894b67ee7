#pragma once
// Animals and creatures for the package's tests, built from the package and the engine alone: the
// same bodies, gears, modes and parts as the game's templates, under the same paths ("GameScene/Animal"
// + n, "Enemy/" + name), without the game's own scripts. Content data (animator graphs, clips, the
// attack variables) is read from the content folder like any data asset.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "packages/animal/AIBrain.h"
#include "packages/animal/AIControl.h"
#include "packages/animal/Animal.h"
#include "packages/animal/AnimalInput.h"
#include "packages/animal/AttackAlignment.h"
#include "packages/animal/AttackTrigger.h"
#include "packages/animal/DamageReceiver.h"
#include "packages/animal/EffectManager.h"
#include "packages/animal/Footsteps.h"
#include "packages/animal/Pickables.h"
#include "packages/animal/ScriptableVariables.h"
#include "packages/animal/Stats.h"

namespace animal_test {

struct BodySize {
    float radius = 0.4f;
    float length = 1.4f;
    float height = 1.0f;
};

inline int PlayerLayer() { return engine::LayerMask::NameToLayer("Animal"); }
inline int CreatureLayer() {
    if (engine::LayerMask::NameToLayer("Enemy") < 0) engine::LayerMask::AddLayer(12, "Enemy");
    return engine::LayerMask::NameToLayer("Enemy");
}

// A dynamic capsule lying along the animal's length, standing a hair above the origin; gravity off
// while alive (the controller keeps it on the ground), tilt axes frozen.
inline void AddBody(engine::SceneObject& root, const BodySize& size) {
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.setMass(1);
    body.setUseGravity(false);
    body.setConstraints(engine::RigidbodyConstraints::FreezeRotationX | engine::RigidbodyConstraints::FreezeRotationZ);
    auto& capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule.setDirection(2);
    capsule.setRadius(size.radius);
    capsule.setHeight(size.length);
    capsule.setCenter({0, size.radius + 0.05f, 0});
}

inline void AddLook(engine::SceneObject& root, const BodySize& size) {
    auto& body = engine::SceneObject::Create("Body", &root);
    body.setLayer(root.layer());
    auto& renderer = body.AddComponent<engine::SkinnedMeshRenderer>();
    renderer.setSharedMesh(&engine::Mesh::Primitive(engine::PrimitiveType::Capsule));
    renderer.setLocalBounds({{0, size.height * 0.5f, 0}, {size.radius, size.height * 0.5f, size.length * 0.5f}});
}

inline engine::Animator& AddAnimator(engine::SceneObject& root, const std::string& graphPath) {
    auto& animator = root.AddComponent<engine::Animator>();
    if (auto* graph = engine::Resources::Load<engine::AnimatorGraph>(graphPath)) animator.setRuntimeAnimatorController(graph);
    return animator;
}

// A trigger sphere in front of the head, armed by attacks of ability `index`.
inline animal::AttackTrigger& AddAttackTrigger(engine::SceneObject& root, const std::string& name, int index,
                                               const BodySize& size, int hitLayers) {
    auto& object = engine::SceneObject::Create(name, &root);
    object.setLayer(root.layer());
    object.transform().setLocalPosition({0, size.radius + 0.05f, size.length * 0.5f + size.radius * 0.5f});
    auto& sphere = object.AddComponent<engine::SphereCollider>();
    sphere.setIsTrigger(true);
    sphere.setRadius(size.radius + 0.4f);
    auto& trigger = object.AddComponent<animal::AttackTrigger>();
    trigger.Index = index;
    trigger.hitLayers = hitLayers;
    trigger.Trigger = &sphere;
    trigger.setEnabled(false);
    sphere.setEnabled(false);
    return trigger;
}

// One Speed per vertical value, `position` metres per second per unit.
inline animal::SpeedSet MakeSpeedSet(const std::string& name, const std::vector<float>& verticals, float position,
                                     float rotation = 240) {
    animal::SpeedSet set{name, {}};
    static const char* kGearNames[] = {"Walk", "Trot", "Run", "Gallop"};
    for (std::size_t i = 0; i < verticals.size(); ++i)
        set.Speeds.push_back({i < 4 ? kGearNames[i] : "Gear", verticals[i], position, rotation});
    return set;
}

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

inline void BuildAnimal(engine::SceneObject& root, const AnimalRig& rig) {
    root.setLayer(PlayerLayer());
    root.setTag("Player");
    AddBody(root, rig.size);
    auto& stats = root.AddComponent<animal::Stats>();
    stats.AddStat("Health", 100);
    auto& animator = AddAnimator(root, rig.graph);
    auto& controller = root.AddComponent<animal::Animal>();
    for (auto& set : rig.sets) controller.speedSets.push_back(MakeSpeedSet(set.name, set.gears, set.position));
    controller.modes.push_back(animal::Mode{animal::ModeID::Attack1, "Attack1", true,
                                            {{1, "Bite", 0.7f, 1, 0.15f, 0.45f},
                                             {2, "Claw", 0.8f, 1, 0.2f, 0.5f},
                                             {3, "DoubleClaw", 1.0f, 2, 0.2f, 0.7f}}});
    animal::Mode action{animal::ModeID::Action, "Action", true, {}};
    action.Abilities.push_back({20, "Howl", 1.5f, 0, 0, 0});
    action.Abilities.push_back({30, "SprayWater", 1.5f, 0, 0, 0});
    controller.modes.push_back(action);
    controller.animator = &animator;
    root.AddComponent<animal::AnimalInput>().animal = &controller;
    auto& receiver = root.AddComponent<animal::DamageReceiver>();
    receiver.animal = &controller;
    receiver.stats = &stats;

    const int creatures = 1 << CreatureLayer();
    auto& jaw = AddAttackTrigger(root, "Jaw", 1, rig.size, creatures);
    jaw.statModifier.Value = animal::FloatReference(engine::Resources::Load<animal::FloatVar>("Animals/PlayerAttack"));
    auto& claws = AddAttackTrigger(root, "Claws", 2, rig.size, creatures);
    claws.statModifier.Value =
        animal::FloatReference(engine::Resources::Load<animal::FloatVar>("Animals/PlayerDoubleAttack"));
    auto& alignment = root.AddComponent<animal::AttackAlignment>();
    alignment.animal = &controller;
    alignment.LookRadius = 3;
    alignment.DistanceRadius = rig.size.length * 0.5f + 0.8f;
    alignment.alignLayers = creatures;
    root.AddComponent<animal::Picker>();

    auto& effects = root.AddComponent<animal::EffectManager>();
    if (rig.trails) {
        int id = 0;
        for (const char* name : {"TrailLeft", "TrailRight"}) {
            auto& trail = engine::SceneObject::Create(name, &root);
            trail.transform().setLocalPosition({id == 0 ? -rig.size.length : rig.size.length, 0.3f, -0.2f});
            auto& ps = trail.AddComponent<engine::ParticleSystem>();
            ps.main.playOnAwake = false;
            trail.SetActive(false);
            effects.Effects.push_back({id++, name, &trail});
        }
    }
    auto& stepSource = root.AddComponent<engine::AudioSource>();
    stepSource.playOnAwake = false;
    auto& steps = root.AddComponent<animal::Footsteps>();
    steps.animal = &controller;
    steps.source = &stepSource;
    for (const char* clip : {"Animals/Audio/Step1", "Animals/Audio/Step2", "Animals/Audio/Step3"})
        if (auto* c = engine::Resources::Load<engine::AudioClip>(clip)) steps.clips.emplace_back(c);
    AddLook(root, rig.size);
}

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

inline void BuildCreature(engine::SceneObject& root, const CreatureRig& rig) {
    root.setLayer(CreatureLayer());
    root.setTag("Enemy");
    AddBody(root, rig.size);
    root.AddComponent<animal::Stats>().AddStat("Health", 100);
    auto& animator = AddAnimator(root, "Animals/Graphs/Animal");
    auto& controller = root.AddComponent<animal::Animal>();
    controller.speedSets.push_back(MakeSpeedSet("Ground", rig.gears, 1.5f, 200));
    controller.modes.push_back(animal::Mode{animal::ModeID::Attack1, "Attack1", true,
                                            {{1, "Bite", 0.9f, 1, 0.25f, 0.55f}, {2, "Swipe", 1.0f, 1, 0.3f, 0.6f}}});
    controller.animator = &animator;
    auto& control = root.AddComponent<animal::AIControl>();
    control.animal = &controller;
    control.stoppingDistance = rig.size.length * 0.5f + 0.9f;
    auto& brain = root.AddComponent<animal::AIBrain>();
    brain.animal = &controller;
    brain.control = &control;
    brain.aggressive = rig.aggressive;
    brain.attackRange = control.stoppingDistance + 0.6f;
    AddAttackTrigger(root, "Jaw", 1, rig.size, 1 << PlayerLayer());
    auto& alignment = root.AddComponent<animal::AttackAlignment>();
    alignment.animal = &controller;
    alignment.LookRadius = rig.lookRadius;
    alignment.DistanceRadius = rig.distanceRadius;
    alignment.alignLayers = 1 << PlayerLayer();
    AddLook(root, rig.size);
}

// Registers the rigs under the game's template paths (safe to repeat).
inline void RegisterRigs() {
    for (std::size_t i = 0; i < AnimalRigs().size(); ++i) {
        const AnimalRig& rig = AnimalRigs()[i];
        engine::Templates::Register("GameScene/Animal" + std::to_string(i),
                                    [&rig](engine::SceneObject& root) { BuildAnimal(root, rig); });
    }
    for (const CreatureRig& rig : CreatureRigs())
        engine::Templates::Register("Enemy/" + rig.name, [&rig](engine::SceneObject& root) { BuildCreature(root, rig); });
}

}  // namespace animal_test
