#pragma once
// Parts an animal is assembled from with this package alone: its body, look, animator, attack
// triggers, gears and modes, footsteps, and a wild creature's AI. The game's templates and the
// package's test rigs are built from these, so both are the same animals.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "packages/animal/AIBrain.h"
#include "packages/animal/AIControl.h"
#include "packages/animal/Animal.h"
#include "packages/animal/AttackAlignment.h"
#include "packages/animal/AttackTrigger.h"
#include "packages/animal/Footsteps.h"
#include "packages/animal/ScriptableVariables.h"
#include "packages/animal/Stats.h"

namespace animal {

// Size of an animal's body: a capsule lying along its length, standing on the object's origin.
struct BodySize {
    float radius = 0.4f;
    float length = 1.4f;
    float height = 1.0f;
};

// The dynamic body the animal controller drives: gravity off while alive, tilt axes frozen.
void AddBody(engine::SceneObject& root, const BodySize& size);
// A child "Body" drawing the animal with a skinned capsule of the body's size; returns its renderer.
engine::SkinnedMeshRenderer& AddLook(engine::SceneObject& root, const BodySize& size);
// The animator with the graph at `graphPath` (an AnimatorGraph asset); a missing graph is logged.
engine::Animator& AddAnimator(engine::SceneObject& root, const std::string& graphPath);
// A child hit volume in front of the head, armed by attacks of index `index`.
AttackTrigger& AddAttackTrigger(engine::SceneObject& root, const std::string& name, int index, const BodySize& size,
                                int hitLayers);

// Gears of a speed set: one Speed per vertical value, `position` metres per second per unit.
SpeedSet MakeSpeedSet(const std::string& name, const std::vector<float>& verticals, float position,
                      float rotation = 240);
// The attack mode (id Attack1) with the given abilities.
Mode MakeAttackMode(std::vector<Ability> abilities);
// The action mode (id Action) with howl (20) and spray (30).
Mode MakeActionMode();

// Footsteps of `controller` with their own source and the step clips "Animals/Audio/Step1".."Step3".
Footsteps& AddFootsteps(engine::SceneObject& root, Animal& controller);

// A wild creature's AI: control and brain that stop short of the prey by its body length, a jaw (attack
// trigger 1) and the attack alignment, both aimed at `preyLayers`.
struct CreatureAI {
    AIControl& control;
    AIBrain& brain;
    AttackTrigger& jaw;
    AttackAlignment& alignment;
};
CreatureAI AddCreatureAI(engine::SceneObject& root, Animal& controller, const BodySize& size, bool aggressive,
                         int preyLayers, float lookRadius, float distanceRadius);

// What a playable animal is controlled and hurt through: the input, the damage receiver on `stats`, a jaw
// (attack trigger 1) striking with `attack` and claws (attack trigger 2) with `doubleAttack`, the attack
// alignment and the picker, all aimed at `preyLayers`.
void AddPlayerControls(engine::SceneObject& root, Animal& controller, Stats& stats, const BodySize& size,
                       int preyLayers, FloatVar* attack, FloatVar* doubleAttack);

}  // namespace animal
