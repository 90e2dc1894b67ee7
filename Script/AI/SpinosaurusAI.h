#pragma once
#include <string_view>

#include "Script/AI/CreatureAI.h"
#include "engine/audio/AudioClip.h"

namespace game {

// The species controller of the game's large behaviour-AI creatures, and the part the engine
// drives. Every physics step it runs the status update, sets the body's mass and drag, pulls the body
// to the height the ground probe chose and reads the animator's state back: walking, running,
// stepping and strafing states push the body along its heading and turn it toward the animator's
// "Turn"; attack, eating, sleeping and death states set the creature's flags; each state plays its
// sounds at fixed frames of its animation. At the end of every frame it plays the hit recoil, probes
// the ground and, while its AI is on and it lives, runs the AI. Every contact goes to the collision
// handling with a random pain cry. Its animator graph names its states "Rex|" + state.
class SpinosaurusAI : public CreatureAI {
public:
    engine::Ref<engine::AudioClip> Waterflush;   // step under water
    engine::Ref<engine::AudioClip> Hit_jaw;      // being bitten
    engine::Ref<engine::AudioClip> Hit_head;     // a head blow
    engine::Ref<engine::AudioClip> Hit_tail;     // a tail or body blow
    engine::Ref<engine::AudioClip> Bigstep;      // step on the ground
    engine::Ref<engine::AudioClip> Largesplash;  // step at the water surface; fall into water
    engine::Ref<engine::AudioClip> Largestep;    // fall on the ground
    engine::Ref<engine::AudioClip> Idlecarn;     // resting breath
    engine::Ref<engine::AudioClip> Bite;         // jaws snapping
    engine::Ref<engine::AudioClip> Swallow;
    engine::Ref<engine::AudioClip> Sniff1;
    engine::Ref<engine::AudioClip> Rex1, Rex2, Rex3, Rex4, Rex5;  // voice cries
    engine::Ref<engine::SceneObject> Head;  // the head bone
    float moveSpeed = 1;                    // multiplies every locomotion force

    // The turning and blending rate of this species.
    static constexpr float kTurnRate = 0.035f;

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionEnter(const engine::Collision& col) override;
    void OnCollisionStay(const engine::Collision& col) override;

    // Plays the cue `name` when the animation frame counter is at `time` (once per pass).
    void PlaySound(std::string_view name, int time);

private:
    void handleContact(const engine::Collision& col);
    // Reads the animator state back into forces, turns, flags and sound cues.
    void applyAnimationState();
    // The moving states (steps, walks, runs, strafes, standing attacks): turn, force and cues; false
    // when the state is none of them.
    bool applyLocomotion(const engine::AnimatorStateInfo& c);
    // The standing states: eating, sleeping, idles and rising again set flags and play cues.
    void applyStance(const engine::AnimatorStateInfo& c);
    void turnToHeading();
    void push(engine::Vector3 direction, float strength);
};

}  // namespace game
