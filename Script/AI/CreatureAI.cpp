/*
 * Starts a creature up and advances its condition by one step per StatusUpdate call. OnEnable
 * finds the manager and measures the body; StatusUpdate then checks the required parts, decides on
 * dormancy, caches the animator states, and runs either the vital tick or the death countdown. The
 * cached states, the loop counter and the behaviour budget are members that the goal code reads
 * too, so the status update sets the rhythm for its random redraws.
 */
#include "Script/AI/CreatureAI.h"

#include <cmath>

#include "Script/AI/ManagerAI.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"
#include "engine/util/Random.h"

namespace game {
namespace {
using engine::Vector3;

// The vital tick falls on every (kTickSteps + 1)th physics step; loop counts 0..kTickSteps.
constexpr int kTickSteps = 50;
// A far creature (beyond this many units from the camera) that nobody sees goes dormant.
constexpr float kDormantDistance = 100;
// Frames of the animation frame counter: 0..kFrames.
constexpr float kFrames = 15;
// Per-tick changes of the vital statistics.
constexpr float kDrainWhileMoving = 0.01f;
constexpr float kSwimmerRefill = 1;
constexpr float kSwimmerDryDrain = 0.01f;
constexpr float kStrandedLoss = 1;
constexpr float kWrongElementLoss = 1;
constexpr float kHealthDrift = 0.1f;
// "Turn" wraps into [0, 360); a value below 0 becomes this.
constexpr float kTurnBelowZero = 359.9999f;

}  // namespace

// fmod keeps the sign of b - a, so d starts between -360 and 360 and one correction is enough.
// From 350 to 10, d is -340 and becomes 20; a half turn either way comes out as +180.
float CreatureAI::DeltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

void CreatureAI::OnEnable() {
    if (engine::Camera* cam = engine::Camera::main()) manager = cam->sceneObject().GetComponent<ManagerAI>();
    // Feeding the current x scale back makes the scale uniform and takes the body measurements.
    SetScale(transform().localScale().x);
    // A random starting phase lets creatures enabled together reach their vital ticks on different
    // steps.
    loop = engine::Random::Range(0, kTickSteps);
    if (sceneObject().childCount() > 0) specie = sceneObject().child(0).name();
    // The heading the body is turned to starts as the one it has, so a creature does not first swing
    // round to face north when it sets off.
    if (anm) anm->SetFloat(CreatureParam::Turn, transform().eulerAngles().y);
    if (HeadPos && HeadPos->childCount() > 0) {
        jawRest_ = HeadPos->child(0).transform().localRotation();
        jawRestKnown_ = true;
    }
}

bool CreatureAI::ready() {
    // The lookup is repeated here because no main camera, or no manager on it, may have been
    // present in OnEnable.
    if (!manager)
        if (engine::Camera* cam = engine::Camera::main()) manager = cam->sceneObject().GetComponent<ManagerAI>();
    const char* missing = !manager ? "ManagerAI on the main camera"
                          : !anm   ? "animator"
                          : !body  ? "rigid body"
                          : (rend.empty() || !rend[0]) ? "skinned renderer"
                                                       : nullptr;
    if (!missing) return true;
    if (!missingLogged_) {
        missingLogged_ = true;
        engine::Log::Error("CreatureAI: creature '" + sceneObject().name() + "' is switched off: it has no " +
                           missing);
    }
    setEnabled(false);
    return false;
}

void CreatureAI::SetScale(float resize) {
    Size = resize;
    transform().setLocalScale({resize, resize, resize});
    engine::SceneObject& self = sceneObject();
    // A diagnostic line naming the skeleton.
    if (self.childCount() > 1) engine::Log::Info(" == " + self.child(1).name());
    if (self.childCount() > 1 && self.child(1).childCount() > 0)
        withersSize = Vector3::Distance(transform().position(), self.child(1).child(0).transform().position());
    // Measured in the body's own frame: a world box of a creature that wakes turned sideways would
    // swap its length and its width.
    if (!rend.empty() && rend[0])
        boxscale = Vector3::Scale(rend[0]->localBounds().extents, rend[0]->transform().lossyScale());
}

void CreatureAI::SetAI(bool useAI) {
    UseAI = useAI;
    // Clearing posTGT is what stops the behaviour steps, since ExecuteBehavior returns at once on
    // a zero point; the behavior string itself is left as it was.
    if (useAI) return;
    posTGT = Vector3::zero();
    objTGT.reset();
    objCOL.reset();
    behaviorCount = 0;
}

void CreatureAI::StatusUpdate() {
    if (!ready()) return;
    IsVisible = false;
    for (auto& r : rend)
        if (r && r->isVisible()) IsVisible = true;

    engine::Camera* cam = engine::Camera::main();
    // Returning here freezes everything below: vitals, the loop counter and the death countdown
    // all wait until the creature is seen or near again. RealtimeGame turns dormancy off.
    if (!manager->RealtimeGame && cam && !IsVisible &&
        Vector3::Distance(cam->transform().position(), transform().position()) > kDormantDistance) {
        IsActive = false;
        anm->cullingMode = engine::AnimatorCullingMode::CullCompletely;
        return;
    }
    IsActive = true;
    anm->cullingMode = engine::AnimatorCullingMode::AlwaysAnimate;
    anm->speed = AnimSpeed;
    CurrAnm = anm->GetCurrentAnimatorStateInfo(0);
    NextAnm = anm->GetNextAnimatorStateInfo(0);

    // lastframe goes back to -1 with the counter, so sounds of the next cycle are not taken for
    // ones already played.
    if (currframe == kFrames || anm->GetAnimatorTransitionInfo(0).normalizedTime > 0.5f) {
        currframe = 0;
        lastframe = -1;
    } else {
        const float t = CurrAnm.normalizedTime;
        // The whole part of normalizedTime counts finished cycles and is cut off: 2.4 leaves 0.4,
        // which gives frame 6.
        currframe = engine::RoundHalfEvenF((t - std::floor(t)) * kFrames);
    }

    if (Health > 0) {
        // loop is 0 for the step of the vital tick and moves on at the next one. ExecuteBehavior
        // redraws its random choices while loop is 0.
        if (loop != kTickSteps) ++loop;
        else {
            loop = 0;
            vitalTick();
        }
    }
    if (Health <= 0) deathStep();

    const float turn = anm->GetFloat(CreatureParam::Turn);
    if (turn >= 360) anm->SetFloat(CreatureParam::Turn, 0);
    else if (turn < 0) anm->SetFloat(CreatureParam::Turn, kTurnBelowZero);
}

void CreatureAI::vitalTick() {
    const bool moving = anm->GetInteger(CreatureParam::Move) != 0;
    if (CanSwim) {
        if (moving) Food = ClampStat(Food - kDrainWhileMoving);
        if (IsOnWater || IsInWater) {
            Water = ClampStat(Water + kSwimmerRefill);
            Stamina = ClampStat(Stamina + kSwimmerRefill);
        } else if (CanWalk) {
            // Out of the water, a swimmer that can walk loses water and stamina even while
            // standing still.
            Water = ClampStat(Water - kSwimmerDryDrain);
            Stamina = ClampStat(Stamina - kSwimmerDryDrain);
        } else {
            Water = ClampStat(Water - kStrandedLoss);
            Stamina = ClampStat(Stamina - kStrandedLoss);
            Health = ClampStat(Health - kStrandedLoss);
        }
    } else {
        if (moving) {
            Food = ClampStat(Food - kDrainWhileMoving);
            Water = ClampStat(Water - kDrainWhileMoving);
            Stamina = ClampStat(Stamina - kDrainWhileMoving);
        }
        if (IsInWater) {
            Stamina = ClampStat(Stamina - kWrongElementLoss);
            Health = ClampStat(Health - kWrongElementLoss);
        }
    }
    // The exact comparison with 0 works because ClampStat cuts at exactly 0. For a fed non-swimmer
    // under water at health 50, the loss gives 49 and the drift then 49.1.
    const bool fed = Water != 0 && Stamina != 0 && Food != 0;
    Health = ClampStat(Health + (fed ? kHealthDrift : -kHealthDrift));
}

void CreatureAI::deathStep() {
    behavior = CreatureBehavior::Dead;
    Water = Food = Stamina = 0;
    const int keep = manager->TimeAfterDead;
    if (keep == 0) return;
    // behaviorCount now counts downwards. With keep = 3 and goal budget left over, successive
    // calls give 0, -1, -2, -3, and the fifth removes the creature. A keep of 0 leaves the body in
    // place.
    if (behaviorCount > 0) behaviorCount = 0;
    else if (behaviorCount == static_cast<float>(-keep)) {
        auto& list = manager->creaturesList;
        // The manager's entry goes first, so its list does not keep a reference to a destroyed
        // object.
        std::erase_if(list, [&](const engine::Ref<engine::SceneObject>& r) { return r.get() == &sceneObject(); });
        engine::Destroy(sceneObject());
    } else behaviorCount -= 1;
}

}  // namespace game
