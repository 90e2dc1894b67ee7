/*
 * Turns the animator's current state into forces, flags and sounds for one creature. FixedUpdate
 * prepares the body and hands over to applyAnimationState, which deals with the main idles and
 * deaths itself, then tries applyLocomotion and falls back to applyStance when that returns false.
 * OnAttack and IsConstrained are rebuilt in every active physics step, while IsDead lasts from the
 * death cue until a rising state clears it. State sounds go through PlaySound, which uses
 * currframe and lastframe to start a cue once. LateUpdate closes the loop by probing the ground
 * and either running the AI or resetting the animator's parameters.
 */
#include "Script/AI/SpinosaurusAI.h"

#include "engine/anim/AnimatorGraph.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/util/Random.h"

namespace game {
namespace P = CreatureParam;
namespace {
using engine::Vector3;

// Body settings per physics step.
constexpr float kSwimMass = 2, kLandMass = 1, kDrag = 4, kAngularDrag = 4;
// Extra fall while in the air, per unit of size.
constexpr float kAirFall = -256;
// Locomotion forces per unit of size.
constexpr float kWalkForce = 48, kRunForce = 128, kBackForce = -48, kStrafeForce = 25;
// Normalized times that split the stepping, attacking and sleeping states.
constexpr float kStepHalf = 0.5f, kStepAttackEnd = 0.6f, kStepBackEnd = 0.8f;

// Hashes of the states the controller reads, worked out once.
struct StateId {
    int hash;
    explicit StateId(std::string_view name) : hash(engine::StringToHash(name)) {}
};
// Adjacent literals join, so REX_STATE(kWalk, "Walk") hashes "Rex|Walk". The prefix must match the
// state names in the graph, or no comparison succeeds.
#define REX_STATE(var, text) const StateId var{"Rex|" text};
REX_STATE(kIdle1A, "Idle1A") REX_STATE(kIdle2A, "Idle2A") REX_STATE(kDie1, "Die1") REX_STATE(kDie2, "Die2")
REX_STATE(kStep1P, "Step1+") REX_STATE(kStep2P, "Step2+") REX_STATE(kToIdle1C, "ToIdle1C")
REX_STATE(kToIdle2B, "ToIdle2B") REX_STATE(kToIdle2D, "ToIdle2D") REX_STATE(kToEatA, "ToEatA")
REX_STATE(kToEatC, "ToEatC") REX_STATE(kStepAtk1, "StepAtk1") REX_STATE(kStepAtk2, "StepAtk2")
REX_STATE(kWalk, "Walk") REX_STATE(kWalkGrowl, "WalkGrowl") REX_STATE(kRun, "Run") REX_STATE(kRunGrowl, "RunGrowl")
REX_STATE(kWalkAtk1, "WalkAtk1") REX_STATE(kWalkAtk2, "WalkAtk2") REX_STATE(kStep1M, "Step1-")
REX_STATE(kStep2M, "Step2-") REX_STATE(kToSleep1, "ToSleep1") REX_STATE(kToSleep2, "ToSleep2")
REX_STATE(kStrafe1M, "Strafe1-") REX_STATE(kStrafe2P, "Strafe2+") REX_STATE(kStrafe1P, "Strafe1+")
REX_STATE(kStrafe2M, "Strafe2-") REX_STATE(kIdleAtk1, "IdleAtk1") REX_STATE(kIdleAtk2, "IdleAtk2")
REX_STATE(kEatA, "EatA") REX_STATE(kEatB, "EatB") REX_STATE(kEatC, "EatC") REX_STATE(kSleep, "Sleep")
REX_STATE(kToIdle2A, "ToIdle2A") REX_STATE(kIdle1B, "Idle1B") REX_STATE(kIdle1C, "Idle1C")
REX_STATE(kIdle2B, "Idle2B") REX_STATE(kIdle2C, "Idle2C") REX_STATE(kIdle2D, "Idle2D")
REX_STATE(kDie1M, "Die1-") REX_STATE(kDie2M, "Die2-")
#undef REX_STATE

bool is(const engine::AnimatorStateInfo& s, const StateId& id) { return s.shortNameHash == id.hash; }
template <class... Ids>
bool isAny(const engine::AnimatorStateInfo& s, const Ids&... ids) {
    // The fold stops at the first match; an empty list of ids gives false.
    return (is(s, ids) || ...);
}

// The cue names of PlaySound.
constexpr std::string_view kGrowl = "Growl", kBiteCue = "Bite", kRepose = "Repose", kDie = "Die", kStep = "Step",
                           kAtk = "Atk", kSniff = "Sniff", kFood = "Food";
}  // namespace

void SpinosaurusAI::Start() {
    HeadPos = Head;
    // turnToHeading uses ang_t as its blend factor, so the creature does not turn toward its
    // heading while this is zero.
    ang_t = kTurnRate;
}

void SpinosaurusAI::FixedUpdate() {
    if (!ready()) return;
    StatusUpdate();
    if (!IsActive || AnimSpeed == 0) {
        // Leaving here skips the resets below, so OnAttack and IsConstrained keep the values of
        // the last active step.
        body->Sleep();
        return;
    }
    // Both flags drop first and the state code raises them again, so they end with the state that
    // needs them.
    OnAttack = false;
    IsConstrained = false;
    if (IsInWater) {
        // The health test keeps a dead creature's Move at the 0 that LateUpdate writes.
        if (Health > 0) anm->SetInteger(P::Move, 2);
        body->setMass(kSwimMass);
    } else {
        body->setMass(kLandMass);
    }
    body->drag = kDrag;
    body->angularDrag = kAngularDrag;

    // Near ground or water the body is drawn to posY in proportion to the gap. With Size 2 and
    // posY 10, a body at 9.5 gains 1 unit of upward speed and one at 10.5 loses 1. In the air it
    // gets a constant pull instead, -512 for Size 2.
    const float y = transform().position().y;
    if (IsInWater || IsOnGround || IsOnWater)
        body->AddForce(Vector3::up() * (Size * (posY - y)), engine::ForceMode::VelocityChange);
    else
        body->AddForce(Vector3::up() * (Size * kAirFall), engine::ForceMode::Acceleration);
    applyAnimationState();
}

// Turns a fraction ang_t of the remaining way to the "Turn" yaw in each call, keeping the present
// pitch and roll. At 0.035 the turn is quick at first and slows as the heading comes near.
void SpinosaurusAI::turnToHeading() {
    const Vector3 e = transform().eulerAngles();
    const engine::Quaternion goal = engine::Quaternion::Euler(e.x, anm->GetFloat(P::Turn), e.z);
    engine::Quaternion rot = transform().rotation();
    engine::Quaternion to = goal;
    // A quaternion and its negative are the same rotation. Flipping the sign when the dot product
    // is negative makes the blend take the short way round.
    if (engine::Quaternion::Dot(rot, to) < 0) to = {-to.x, -to.y, -to.z, -to.w};
    const float t = engine::Mathf::Clamp01(ang_t);
    // Blending the components shortens the quaternion, so it is normalized before it can serve as
    // a rotation again.
    transform().setRotation(engine::Quaternion{rot.x + (to.x - rot.x) * t, rot.y + (to.y - rot.y) * t,
                                               rot.z + (to.z - rot.z) * t, rot.w + (to.w - rot.w) * t}
                                .Normalized());
}

// The force follows the animator's speed, so the body slows with its animation. It also works
// against mass: the same walk force of 48 at Size 1 accelerates a body of mass 1 by 48 and one of
// mass 2 in water by 24.
void SpinosaurusAI::push(Vector3 direction, float strength) {
    body->AddForce(direction * (strength * Size * anm->speed * moveSpeed), engine::ForceMode::Force);
}

// NextAnm is tested as well as the current state, so a blend from Walk into Idle1A already stops
// the push, the turn and the step sounds.
void SpinosaurusAI::applyAnimationState() {
    const engine::AnimatorStateInfo& c = CurrAnm;
    // Settling into an idle, standing and dying move nothing; only dying sounds.
    if (isAny(NextAnm, kIdle1A, kIdle2A) || isAny(c, kIdle1A, kIdle2A, kDie1, kDie2)) {
        // The death cue sets IsDead at frame 12 of Die1 or frame 10 of Die2. From then on this
        // branch stays silent.
        if (IsDead) return;
        if (is(c, kDie1)) {
            PlaySound(kAtk, 2);
            PlaySound(kDie, 12);
        } else if (is(c, kDie2)) {
            PlaySound(kAtk, 2);
            PlaySound(kDie, 10);
        }
        return;
    }
    // The order matters for ToSleep2, which both methods know. At time 0.7 applyLocomotion pushes
    // it backward; at 0.85 it returns false, and applyStance constrains the creature.
    if (!applyLocomotion(c)) applyStance(c);
}

bool SpinosaurusAI::applyLocomotion(const engine::AnimatorStateInfo& c) {
    const float t = c.normalizedTime;
    const bool stepping = isAny(c, kStep1P, kStep2P, kToIdle1C, kToIdle2B, kToIdle2D, kToEatA, kToEatC);
    // In the second half of a step the foot comes down: there is a sound but no push or turn, so
    // drag slows the body.
    if ((stepping || isAny(c, kStepAtk1, kStepAtk2)) && t > kStepHalf) {
        PlaySound(kStep, 9);
    } else if ((stepping && t < kStepHalf) || isAny(c, kWalk, kWalkGrowl)) {
        turnToHeading();
        push(transform().forward(), kWalkForce);
        if (is(c, kWalkGrowl)) {
            PlaySound(kGrowl, 1);
            PlaySound(kStep, 6);
            PlaySound(kStep, 13);
        } else if (is(c, kWalk)) {
            PlaySound(kStep, 6);
            PlaySound(kStep, 13);
        } else {
            PlaySound(kStep, 8);
            PlaySound(kStep, 12);
        }
    } else if (isAny(c, kRun, kRunGrowl, kWalkAtk1, kWalkAtk2) || (isAny(c, kStepAtk1, kStepAtk2) && t < kStepAttackEnd)) {
        turnToHeading();
        push(transform().forward(), kRunForce);
        if (is(c, kRunGrowl)) {
            PlaySound(kGrowl, 1);
            PlaySound(kStep, 6);
            PlaySound(kStep, 13);
        } else if (is(c, kRun)) {
            PlaySound(kStep, 6);
            PlaySound(kStep, 13);
        } else {
            // Only the four attack states reach this branch, since Run and RunGrowl were taken
            // above. The step attacks play a bite at frame 5; the walking ones play it at 9,
            // between two footfalls.
            OnAttack = true;
            PlaySound(kAtk, 2);
            if (isAny(c, kStepAtk1, kStepAtk2)) {
                PlaySound(kBiteCue, 5);
            } else {
                PlaySound(kStep, 6);
                PlaySound(kBiteCue, 9);
                PlaySound(kStep, 13);
            }
        }
    } else if (isAny(c, kStep1M, kStep2M, kToSleep2) && t < kStepBackEnd) {
        turnToHeading();
        push(transform().forward(), kBackForce);
        PlaySound(kStep, 12);
    } else if (isAny(c, kStrafe1M, kStrafe2P)) {
        turnToHeading();
        push(transform().right(), kStrafeForce);
        PlaySound(kStep, 6);
        PlaySound(kStep, 13);
    } else if (isAny(c, kStrafe1P, kStrafe2M)) {
        turnToHeading();
        push(transform().right(), -kStrafeForce);
        PlaySound(kStep, 6);
        PlaySound(kStep, 13);
    } else if (isAny(c, kIdleAtk1, kIdleAtk2)) {
        // A standing attack still turns toward the heading but gets no push.
        OnAttack = true;
        turnToHeading();
        PlaySound(kAtk, 1);
        PlaySound(kStep, 3);
        PlaySound(kBiteCue, 6);
    } else {
        return false;
    }
    return true;
}

// A state not listed here, such as Step1- after time 0.8, passes through without effect.
void SpinosaurusAI::applyStance(const engine::AnimatorStateInfo& c) {
    if (is(c, kEatA)) {
        IsConstrained = true;
        PlaySound(kFood, 4);
        PlaySound(kBiteCue, 5);
    } else if (isAny(c, kEatB, kEatC)) {
        IsConstrained = true;
    } else if (is(c, kSleep)) {
        IsConstrained = true;
        PlaySound(kRepose, 2);
    } else if (isAny(c, kToSleep1, kToSleep2)) {
        IsConstrained = true;
    } else if (is(c, kToIdle2A)) {
        PlaySound(kSniff, 1);
    } else if (is(c, kIdle1B)) {
        PlaySound(kGrowl, 2);
    } else if (is(c, kIdle1C)) {
        PlaySound(kSniff, 4);
        PlaySound(kSniff, 7);
        PlaySound(kSniff, 10);
    } else if (is(c, kIdle2B)) {
        PlaySound(kBiteCue, 4);
        PlaySound(kBiteCue, 6);
        PlaySound(kBiteCue, 8);
    } else if (is(c, kIdle2C)) {
        PlaySound(kGrowl, 2);
    } else if (is(c, kIdle2D)) {
        PlaySound(kAtk, 2);
    } else if (isAny(c, kDie1M, kDie2M)) {
        IsConstrained = true;
        PlaySound(kGrowl, 3);
        // Rising again clears the mark, so a later death can sound and set it anew.
        IsDead = false;
    }
}

void SpinosaurusAI::LateUpdate() {
    if (!IsActive || !ready()) return;
    TakeDamageAnim(engine::Quaternion::Euler(lastHit, 0, 0));
    GetGroundPos(IkType::LgBiped);
    if (UseAI && Health != 0) {
        AICore(1, 0, 0, 0, 0, 0, 0);
    } else {
        // Without AI or health, these values are written every frame, so an earlier attack or move
        // request does not linger.
        anm->SetBool(P::Attack, false);
        anm->SetInteger(P::Move, 0);
        anm->SetInteger(P::Idle, -1);
    }
}

void SpinosaurusAI::OnCollisionEnter(const engine::Collision& col) { handleContact(col); }
void SpinosaurusAI::OnCollisionStay(const engine::Collision& col) { handleContact(col); }

void SpinosaurusAI::handleContact(const engine::Collision& col) {
    // A cry is drawn for every contact call, including the repeated OnCollisionStay ones.
    const int roll = engine::Random::Range(0, 3);
    engine::AudioClip* pain = roll == 0 ? Rex2.get() : roll == 1 ? Rex3.get() : Rex4.get();
    ManageCollision(col, source, pain, Hit_jaw.get(), Hit_head.get(), Hit_tail.get());
}

void SpinosaurusAI::PlaySound(std::string_view name, int time) {
    // The match is exact, so a cue whose frame value is passed over does not play. Physics steps
    // that see the same frame again stop at the lastframe test.
    if (currframe != static_cast<float>(time) || lastframe == currframe) return;
    engine::AudioSource* voice = !source.empty() ? source[0].get() : nullptr;
    engine::AudioSource* bodySound = source.size() > 1 ? source[1].get() : nullptr;
    auto play = [](engine::AudioSource* s, float pitchLo, float pitchHi, engine::AudioClip* clip, float volume) {
        if (!s) return;
        // The pitch belongs to the source, so it is set before the clip starts, and it changes
        // even when the clip is null.
        s->pitch = engine::Random::Range(pitchLo, pitchHi);
        if (clip) s->PlayOneShot(clip, volume);
    };
    if (name == kGrowl) {
        const float pitch = engine::Random::Range(1.0f, 1.25f);
        const int pick = engine::Random::Range(0, 3);
        if (voice) {
            voice->pitch = pitch;
            voice->PlayOneShot(pick == 0 ? Rex1.get() : pick == 1 ? Rex2.get() : Rex5.get(), 1);
        }
    } else if (name == kBiteCue) {
        play(bodySound, 0.5f, 0.75f, Bite.get(), 2);
    } else if (name == kRepose) {
        play(voice, 0.75f, 1.25f, Idlecarn.get(), 0.25f);
    } else if (name == kDie) {
        play(bodySound, 1, 1.25f, (IsOnWater || IsInWater) ? Largesplash.get() : Largestep.get(), 1);
        // IsDead is set by the cue itself, so it waits for the cue's frame and is set even when
        // there is no audio source.
        IsDead = true;
    } else if (name == kStep) {
        // Being in water wins over being on its surface, and that over the ground. A step in the
        // air has no clip but still counts as played.
        engine::AudioClip* clip = IsInWater ? Waterflush.get()
                                  : IsOnWater ? Largesplash.get()
                                  : IsOnGround ? Bigstep.get()
                                               : nullptr;
        const float pitch = engine::Random::Range(0.75f, 1.25f);
        const float volume = engine::Random::Range(0.25f, 0.5f);
        if (bodySound) {
            bodySound->pitch = pitch;
            if (clip) bodySound->PlayOneShot(clip, volume);
        }
    } else if (name == kAtk) {
        const float pitch = engine::Random::Range(0.75f, 1.75f);
        const int pick = engine::Random::Range(0, 2);
        if (voice) {
            voice->pitch = pitch;
            voice->PlayOneShot(pick == 0 ? Rex3.get() : Rex4.get(), 0.5f);
        }
    } else if (name == kSniff) {
        play(voice, 1, 1.25f, Sniff1.get(), 0.5f);
    } else if (name == kFood) {
        play(voice, 1, 1.25f, Swallow.get(), 0.5f);
    } else {
        return;
    }
    // One frame value holds one cue: after a cue at frame 6, a second one at 6 is dropped. Cues
    // within one state therefore need different frames. An unknown name returns earlier and leaves
    // the frame free.
    lastframe = currframe;
}

}  // namespace game
