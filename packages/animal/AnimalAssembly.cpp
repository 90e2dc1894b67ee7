/*
 * Builds animals out of parts: each helper adds components or a child object to a given root and
 * sets the values that have to agree between them. Sizes come from one BodySize, so the capsule,
 * hit volumes, stopping distance and attack range scale together. The Animal controller is made by
 * the caller and passed in where a part must point at it, while speed sets and modes are returned
 * as plain values for the caller to store. The root's layer must be set first, because child
 * objects copy it once when they are created.
 */
#include "packages/animal/AnimalAssembly.h"

#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Resources.h"
#include "engine/util/Log.h"
#include "packages/animal/AnimalInput.h"
#include "packages/animal/DamageReceiver.h"
#include "packages/animal/Pickables.h"

namespace animal {

void AddBody(engine::SceneObject& root, const BodySize& size) {
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.setMass(1);
    // Animal integrates its own fall while the body's gravity is off; with it on, the fall step
    // leaves the acceleration to the physics engine.
    body.setUseGravity(false);
    // Yaw stays free because the controller turns the animal about the vertical and skips that
    // turn when FreezeRotationY is set.
    body.setConstraints(engine::RigidbodyConstraints::FreezeRotationX | engine::RigidbodyConstraints::FreezeRotationZ);
    auto& capsule = root.AddComponent<engine::CapsuleCollider>();
    // Direction 2 is the Z axis, the animal's forward, so the capsule lies along the body instead
    // of standing up.
    capsule.setDirection(2);
    capsule.setRadius(size.radius);
    capsule.setHeight(size.length);
    // A hair above the origin, so the body rests just over the ground the controller keeps it on.
    capsule.setCenter({0, size.radius + 0.05f, 0});
}

engine::SkinnedMeshRenderer& AddLook(engine::SceneObject& root, const BodySize& size) {
    auto& body = engine::SceneObject::Create("Body", &root);
    body.setLayer(root.layer());
    auto& renderer = body.AddComponent<engine::SkinnedMeshRenderer>();
    renderer.setSharedMesh(&engine::Mesh::Primitive(engine::PrimitiveType::Capsule));
    renderer.setLocalBounds({{0, size.height * 0.5f, 0}, {size.radius, size.height * 0.5f, size.length * 0.5f}});
    return renderer;
}

engine::Animator& AddAnimator(engine::SceneObject& root, const std::string& graphPath) {
    auto& animator = root.AddComponent<engine::Animator>();
    // A graph that fails to load is not fatal: the error names the root and the path, and the
    // animator is still returned, without a controller.
    if (auto* graph = engine::Resources::Load<engine::AnimatorGraph>(graphPath))
        animator.setRuntimeAnimatorController(graph);
    else engine::Log::Error("Animal template " + root.name() + ": missing animator graph \"" + graphPath + "\"");
    return animator;
}

AttackTrigger& AddAttackTrigger(engine::SceneObject& root, const std::string& name, int index, const BodySize& size,
                                int hitLayers) {
    auto& object = engine::SceneObject::Create(name, &root);
    object.setLayer(root.layer());
    // With the default size the centre is 0.45 up and 0.7 + 0.2 = 0.9 ahead, and the radius is
    // 0.8, so the volume spans from 0.1 to 1.7 metres in front of the origin.
    object.transform().setLocalPosition({0, size.radius + 0.05f, size.length * 0.5f + size.radius * 0.5f});
    auto& sphere = object.AddComponent<engine::SphereCollider>();
    sphere.setIsTrigger(true);
    sphere.setRadius(size.radius + 0.4f);
    auto& trigger = object.AddComponent<AttackTrigger>();
    // Must equal the AttackTrigger number of the abilities meant to strike with this volume; 0
    // would match none, since it means that nothing is armed.
    trigger.Index = index;
    trigger.hitLayers = hitLayers;
    trigger.Trigger = &sphere;
    // Both the trigger and its sphere start off, so the volume stays idle until an ability's hit
    // window arms it.
    trigger.setEnabled(false);
    sphere.setEnabled(false);
    return trigger;
}

SpeedSet MakeSpeedSet(const std::string& name, const std::vector<float>& verticals, float position, float rotation) {
    SpeedSet set{.name = name, .Speeds = {}};
    static const char* kGearNames[] = {"Walk", "Trot", "Run", "Gallop"};
    for (std::size_t i = 0; i < verticals.size(); ++i)
        set.Speeds.push_back(
            {.name = i < 4 ? kGearNames[i] : "Gear", .Vertical = verticals[i], .position = position, .rotation = rotation});
    return set;
}

Mode MakeAttackMode(std::vector<Ability> abilities) {
    return Mode{.ID = ModeID::Attack1, .Name = "Attack1", .Abilities = std::move(abilities)};
}

Mode MakeActionMode() {
    // Actions strike nothing: no attack trigger, no hit window.
    return Mode{.ID = ModeID::Action,
                .Name = "Action",
                .Abilities = {
                    {.Index = 20, .Name = "Howl", .Duration = 1.5f, .AttackTrigger = 0, .HitStart = 0, .HitEnd = 0},
                    {.Index = 30, .Name = "SprayWater", .Duration = 1.5f, .AttackTrigger = 0, .HitStart = 0, .HitEnd = 0},
                }};
}

Footsteps& AddFootsteps(engine::SceneObject& root, Animal& controller) {
    auto& source = root.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    auto& steps = root.AddComponent<Footsteps>();
    steps.animal = &controller;
    steps.source = &source;
    // Clips that do not load are skipped without a message, so either list may end up shorter or
    // empty.
    for (const char* clip : {"Animals/Audio/Step1", "Animals/Audio/Step2", "Animals/Audio/Step3"})
        if (auto* c = engine::Resources::Load<engine::AudioClip>(clip)) steps.clips.emplace_back(c);
    for (const char* clip : {"Animals/Audio/Steps/Water1", "Animals/Audio/Steps/Water2", "Animals/Audio/Steps/Water3"})
        if (auto* c = engine::Resources::Load<engine::AudioClip>(clip)) steps.waterClips.emplace_back(c);
    return steps;
}

CreatureAI AddCreatureAI(engine::SceneObject& root, Animal& controller, const BodySize& size, bool aggressive,
                         int preyLayers, float lookRadius, float distanceRadius) {
    auto& control = root.AddComponent<AIControl>();
    control.animal = &controller;
    // It stops with its head at the prey, not its middle.
    control.stoppingDistance = size.length * 0.5f + 0.9f;
    auto& brain = root.AddComponent<AIBrain>();
    brain.animal = &controller;
    brain.control = &control;
    brain.aggressive = aggressive;
    // Has to stay above the stopping distance, or the creature would halt before its prey came
    // into range. The default length of 1.4 gives a stop at 1.6 and attacks from 2.2.
    brain.attackRange = control.stoppingDistance + 0.6f;
    // Only the index and layers are set here; the caller can set the strike's strength through the
    // returned jaw.
    auto& jaw = AddAttackTrigger(root, "Jaw", 1, size, preyLayers);
    auto& alignment = root.AddComponent<AttackAlignment>();
    alignment.animal = &controller;
    alignment.LookRadius = lookRadius;
    alignment.DistanceRadius = distanceRadius;
    alignment.alignLayers = preyLayers;
    return {control, brain, jaw, alignment};
}

void AddPlayerControls(engine::SceneObject& root, Animal& controller, Stats& stats, const BodySize& size,
                       int preyLayers, FloatVar* attack, FloatVar* doubleAttack) {
    root.AddComponent<AnimalInput>().animal = &controller;
    auto& receiver = root.AddComponent<DamageReceiver>();
    receiver.animal = &controller;
    receiver.stats = &stats;
    // Jaw and claws share the same place and size and differ in index and strength, so the
    // ability's AttackTrigger number decides which variable a hit uses.
    AddAttackTrigger(root, "Jaw", 1, size, preyLayers).statModifier.Value = FloatReference(attack);
    AddAttackTrigger(root, "Claws", 2, size, preyLayers).statModifier.Value = FloatReference(doubleAttack);
    auto& alignment = root.AddComponent<AttackAlignment>();
    alignment.animal = &controller;
    alignment.LookRadius = 3;
    // It aligns with its head at the prey.
    alignment.DistanceRadius = size.length * 0.5f + 0.8f;
    alignment.alignLayers = preyLayers;
    root.AddComponent<Picker>();
}

}  // namespace animal
