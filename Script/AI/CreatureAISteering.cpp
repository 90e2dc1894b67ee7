// Animation steering of a behaviour-AI creature: it walks by animator parameters, which the species
// controller turns into forces; only fights, hunts and eating under water move the body directly.
#include <cmath>

#include "Script/AI/CreatureAI.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/util/Random.h"

namespace game {
namespace P = CreatureParam;
namespace {
using engine::Mathf::Clamp01;
using engine::Vector3;

// Move values.
constexpr int kStand = 0, kWalk = 1, kRun = 2, kStepBack = -1, kSideRight = 10, kSideLeft = -10;
constexpr int kRunIdleRoll = 96;  // rolls from here play the running idle variant
// Pitch of a flyer standing on the ground while it walks, sleeps, eats or drinks; and while it
// runs off the ground.
constexpr float kGroundedFlyerPitch = 0.25f;
constexpr float kTakeOffPitch = -0.75f;
// Added once per call and not scaled by elapsed time, so how fast stamina recovers depends on how
// often the steering runs. The food and water steps below work the same way.
constexpr float kStaminaPerSleep = 0.01f;
constexpr float kFoodPerBite = 0.05f;
constexpr float kWaterPerBite = 0.1f;
constexpr float kThirstyWhileEating = 25;
constexpr float kWaterPerSip = 0.025f;
// This blend and the two flying ones are the share of the remaining way the body covers per call,
// so it approaches without overshooting: at 0.01, a body 10 units away moves 0.1 units.
constexpr float kSwimBodyBlend = 0.01f;
constexpr float kFlyChaseBlend = 0.1f, kFlyApproachBlend = 0.025f;
// Turning: beyond these |delta| a creature turns on the spot (and at kBackOffAngle it steps back).
constexpr float kTurnOnSpotAngle = 45, kBackOffAngle = 135, kEatTurnAngle = 45;
// Shares of actionDist below which AnmTurn makes a creature step back. With actionDist 10 a
// swimmer backs off under 9 and a walker under 4.
constexpr float kSwimmerBackOff = 0.9f, kWalkerBackOff = 0.4f;
constexpr float kAlignedAngle = 25;
constexpr float kAvoidGiveUp = 180;
// Reaches in head distances.
constexpr float kStrikeReach = 1.25f, kEngageReach = 2, kSwimEngageReach = 1.5f, kChargeReach = 5;
constexpr int kRareIdleChance = 100;


}  // namespace

// Maps the direction from the target to the body onto -1..1 through its angle to straight up. A
// target directly below gives 0 degrees and pitch 1, one at the same height 90 degrees and pitch
// 0, one directly above 180 degrees and pitch -1. Positive therefore means down.
float CreatureAI::targetPitch() const {
    const Vector3 com = body ? body->worldCenterOfMass() : transform().position();
    const Vector3 dir = (com - posTGT).normalized();
    // When body and target coincide there is no direction to measure; the angle is then taken as
    // 0, which yields pitch 1.
    const float angle = IsZero(dir) ? 0.0f : Vector3::Angle(Vector3::up(), dir);
    return (angle - 90) / -90;
}

// Closes the given share of the gap between the current Pitch and targetPitch(). The clamp lets
// callers pass multiples such as 10 * ang_t: a rate above 1 lands on the target pitch instead of
// swinging past it.
void CreatureAI::lerpPitch(float rate) {
    anm->SetFloat(P::Pitch, engine::Mathf::Lerp(anm->GetFloat(P::Pitch), targetPitch(), Clamp01(rate)));
}

// Writes the Attack parameter only for creatures that can attack, and leaves the animator alone
// for the others.
void CreatureAI::setAttackOff() {
    if (CanAttack) anm->SetBool(P::Attack, false);
}

// Rolls afresh on each call and keeps no state, so roughly one call in a hundred returns the idle
// variant 1 and the rest return 0.
int CreatureAI::rareIdle() const { return engine::Random::Range(0, kRareIdleChance) == 0 ? 1 : 0; }

// Takes the head's first child as the jaw, then the head itself, then the creature's own position.
// The body moves add (pos - jawPosition()) to their goal so that the jaw, not the pivot, ends up
// at the target.
Vector3 CreatureAI::jawPosition() const {
    if (HeadPos && HeadPos->childCount() > 0) return HeadPos->child(0).transform().position();
    return HeadPos ? HeadPos->transform().position() : transform().position();
}

// Looks one level deeper than the jaw, at the first child of the head's first child. The order of
// children in the model hierarchy therefore matters here and in jawPosition().
Vector3 CreatureAI::mouthPosition() const {
    if (HeadPos && HeadPos->childCount() > 0 && HeadPos->child(0).childCount() > 0)
        return HeadPos->child(0).child(0).transform().position();
    return jawPosition();
}

// Prefers the centre of mass of the other creature, then the target object's position, then the
// stored point posTGT, so a goal exists even when the target is only a place.
Vector3 CreatureAI::targetBase(CreatureAI* other) const {
    if (other && other->body) return other->body->worldCenterOfMass();
    return objTGT ? objTGT->transform().position() : posTGT;
}

// Leaves Turn and Pitch as they are, so the creature stops in the pose it last steered to.
void CreatureAI::anmStop() {
    setAttackOff();
    anm->SetInteger(P::Move, kStand);
    anm->SetInteger(P::Idle, 0);
}

// Rolls 1 to 4 pick one of the caller's variants and 0 the plain idle. Any other roll leaves the
// Idle parameter at its previous value.
void CreatureAI::AnmIdles(int idleRoll, int idle1, int idle2, int idle3, int idle4) {
    setAttackOff();
    anm->SetInteger(P::Move, kStand);
    switch (idleRoll) {
        case 0: anm->SetInteger(P::Idle, 0); break;
        case 1: anm->SetInteger(P::Idle, idle1); break;
        case 2: anm->SetInteger(P::Idle, idle2); break;
        case 3: anm->SetInteger(P::Idle, idle3); break;
        case 4: anm->SetInteger(P::Idle, idle4); break;
        default: break;
    }
}

void CreatureAI::anmWalk(int moveRoll, int idleRoll, int idle1, int idle2, int idle3, int idle4) {
    setAttackOff();
    // Flyers are handled completely here and return, so the roll bands below apply to the others:
    // above 10 walk, 6 to 10 walk with Idle 1, up to 5 stand and play an idle.
    if (CanFly) {
        if (IsOnGround) anm->SetFloat(P::Pitch, kGroundedFlyerPitch);
        else lerpPitch(ang_t);
        if (moveRoll >= kRunIdleRoll) AnmIdles(idleRoll, idle1, idle2, idle3, idle4);
        else {
            anm->SetInteger(P::Idle, 0);
            anm->SetInteger(P::Move, kWalk);
        }
        AnmTurn(vect::forward, 10 * ang_t);
        return;
    }
    if (CanSwim) lerpPitch(ang_t);
    if (moveRoll > 10) {
        anm->SetInteger(P::Move, kWalk);
        anm->SetInteger(P::Idle, 0);
    } else if (moveRoll >= 6) {
        anm->SetInteger(P::Move, kWalk);
        anm->SetInteger(P::Idle, 1);
    } else {
        AnmIdles(idleRoll, idle1, idle2, idle3, idle4);
    }
    AnmTurn(vect::forward, ang_t);
}

// Turns and pitches at twice the walking rate. For a creature that both swims and flies, the
// flyer's pitch is written last and builds on or replaces the swimmer's.
void CreatureAI::AnmRun(int moveRoll) {
    setAttackOff();
    if (CanSwim) lerpPitch(2 * ang_t);
    if (CanFly) {
        // MoveTowards limits the change to ang_t per call, a constant step, whereas lerpPitch
        // takes a share of the gap and slows down as it gets close.
        if (IsOnGround) anm->SetFloat(P::Pitch, kTakeOffPitch);
        else anm->SetFloat(P::Pitch, engine::Mathf::MoveTowards(anm->GetFloat(P::Pitch), targetPitch(), ang_t));
    }
    anm->SetInteger(P::Idle, moveRoll >= kRunIdleRoll ? 1 : 0);
    anm->SetInteger(P::Move, kRun);
    AnmTurn(vect::forward, 2 * ang_t);
}

void CreatureAI::AnmSleep(int sleep) {
    setAttackOff();
    anm->SetInteger(P::Move, kStand);
    // A flyer still in the air neither recovers stamina nor gets a sleep animation; it only takes
    // the slightly downward pitch until it is on the ground.
    if (!CanFly || IsOnGround) {
        Stamina = CreatureAI::ClampStat(Stamina + kStaminaPerSleep);
        const bool sitting = CurrAnm.IsName(specie + "|SitIdle");
        // The sleep value is sent until the animator reaches the species' SitIdle state. From then
        // on rolls 91 to 95 send it again, 96 and above send Idle 1, and the rest send 0.
        if (sitting && !(rndMove >= 91 && rndMove <= 95)) anm->SetInteger(P::Idle, rndMove >= kRunIdleRoll ? 1 : 0);
        else anm->SetInteger(P::Idle, sleep);
    } else {
        anm->SetFloat(P::Pitch, kGroundedFlyerPitch);
    }
    // This must follow the Move write above: with vect::zero, AnmTurn may replace standing by a
    // side step or a step back, and a later write would cancel it.
    AnmTurn(vect::zero, ang_t);
}

void CreatureAI::AnmEat(int moveRoll, int eat, int idleRoll, int idle1, int idle2, int idle3, int idle4) {
    setAttackOff();
    anm->SetInteger(P::Move, kStand);
    if (CanSwim) {
        const Vector3 pos = transform().position();
        // The goal is shifted by the offset from mouth to pivot, so the mouth is what drifts onto
        // posTGT. Swimmers need a body here.
        body->MovePosition(Vector3::Lerp(pos, posTGT + (pos - mouthPosition()), kSwimBodyBlend));
        lerpPitch(ang_t);
    }
    if (!CanFly || IsOnGround) {
        // While the food is too far to the side, eating waits and the AnmTurn call at the end
        // brings the creature round.
        if (std::fabs(delta) >= kEatTurnAngle) anm->SetInteger(P::Idle, 0);
        else if (moveRoll > 50) anm->SetInteger(P::Idle, eat);
        else if (moveRoll >= 11) {
            anm->SetInteger(P::Idle, 0);
            Food = CreatureAI::ClampStat(Food + kFoodPerBite);
            // Eating adds water only below the thirst limit, so it lifts a thirsty creature to
            // about 25 and no further: 24.95 becomes 25.05, after which the next call adds none.
            if (Water < kThirstyWhileEating) Water = CreatureAI::ClampStat(Water + kWaterPerBite);
        } else {
            AnmIdles(idleRoll, idle1, idle2, idle3, idle4);
        }
    } else {
        anm->SetFloat(P::Pitch, kGroundedFlyerPitch);
    }
    AnmTurn(vect::zero, 0.01f);
}

void CreatureAI::AnmDrink(int drink) {
    setAttackOff();
    anm->SetInteger(P::Move, kStand);
    // A flyer in the air is only pitched down and gains no water until it has landed.
    if (CanFly && !IsOnGround) {
        anm->SetFloat(P::Pitch, kGroundedFlyerPitch);
        return;
    }
    anm->SetInteger(P::Idle, drink);
    Water = CreatureAI::ClampStat(Water + kWaterPerSip);
}

// Steers by blending the Turn parameter towards a heading derived from the yaw of angTGT. A call
// with vect::zero may also overwrite Move, so callers set Move first. While avoidTime runs, the
// detour replaces the normal rules, and vect::zero then leaves Move untouched.
void CreatureAI::AnmTurn(vect type, float angspeed) {
    const float yaw = angTGT.eulerAngles().y;
    auto turnTowards = [&](float heading, float t) {
        const float turn = anm->GetFloat(P::Turn);
        anm->SetFloat(P::Turn, turn + t * CreatureAI::DeltaAngle(turn, heading));
    };
    if (avoidTime > 0) {
        const float t = Clamp01(4 * angspeed);
        if (type == vect::strafe) turnTowards(yaw, t);
        else turnTowards(yaw + (delta > 0 ? angleAdd : -angleAdd), t);
        // A detour of more than 180 degrees means going round has failed, so the offset is reset
        // and a path is searched instead.
        if (angleAdd > kAvoidGiveUp) {
            angleAdd = 0;
            behavior = CreatureBehavior::ToPath;
            FindPath(false);
        } else {
            // Counts down one per call, not in seconds.
            avoidTime -= 1;
        }
        return;
    }
    const float t = Clamp01(angspeed);
    switch (type) {
        case vect::forward: turnTowards(yaw, t); break;
        // Heading at a right angle to the target makes a walking creature circle it; the sign of
        // delta decides which way.
        case vect::strafe: turnTowards(delta > 0 ? yaw + 90 : yaw - 90, t); break;
        case vect::backward: turnTowards(delta > 0 ? yaw + 180 : yaw - 180, t); break;
        case vect::zero: {
            const bool close = (CanSwim && distTGT < kSwimmerBackOff * actionDist) ||
                               (CanWalk && distTGT < kWalkerBackOff * actionDist);
            // Stepping back takes precedence over side steps, so a creature that is too close
            // makes room before it turns on the spot. For one that both swims and walks, the
            // larger swimmer distance decides. If no case applies, the caller's Move stays.
            if (std::fabs(delta) > kBackOffAngle || close) anm->SetInteger(P::Move, kStepBack);
            else if (delta > kTurnOnSpotAngle) anm->SetInteger(P::Move, kSideRight);
            else if (delta < -kTurnOnSpotAngle) anm->SetInteger(P::Move, kSideLeft);
            turnTowards(yaw, t);
            break;
        }
    }
}

void CreatureAI::AnmHunt(int moveRoll, CreatureAI* other) {
    const float aD = actionDist;
    // Despite the name, this is true when the prey is not running or lies more than 25 degrees
    // off. It makes the hunter stand and turn instead of run.
    const bool evading = (other && other->anm && other->anm->GetInteger(P::Move) != kRun) || std::fabs(delta) > kAlignedAngle;
    const bool touching = objCOL && objCOL == objTGT;
    const Vector3 pos = transform().position();
    if (CanFly) {
        AnmTurn(vect::forward, 10 * ang_t);
        // The animator parameter and the member are changed together so both agree that the flyer
        // is airborne.
        anm->SetBool(P::OnGround, false);
        IsOnGround = false;
        lerpPitch(10 * ang_t);
        if (other && other->body) {
            // Matching the prey's velocity keeps the flyer with it while the blend closes the rest
            // of the gap; without a body to follow, the slower approach blend is used.
            body->setVelocity(other->body->velocity());
            body->MovePosition(Vector3::Lerp(pos, other->body->worldCenterOfMass() + (pos - jawPosition()) + Vector3::up(),
                                             kFlyChaseBlend));
        } else {
            body->MovePosition(Vector3::Lerp(pos, targetBase(nullptr) + (pos - jawPosition()) + Vector3::up(),
                                             kFlyApproachBlend));
        }
        // About a quarter of the rolls strike straight ahead, half strike while moving sideways,
        // and the rest back off without attacking.
        if (moveRoll < 25) {
            anm->SetInteger(P::Move, kWalk);
            anm->SetBool(P::Attack, true);
            anm->SetInteger(P::Idle, 0);
        } else if (moveRoll < 75) {
            anm->SetInteger(P::Move, kSideLeft);
            anm->SetBool(P::Attack, true);
            anm->SetInteger(P::Idle, 0);
        } else {
            anm->SetInteger(P::Move, kStepBack);
            anm->SetBool(P::Attack, false);
            anm->SetInteger(P::Idle, 1);
        }
        return;
    }
    if (!CanSwim || (CanWalk && !IsInWater)) {
        // On land contact is tested before distance. With actionDist 4 and no contact, the
        // creature stands under 4, strikes from 4 to below 5, and beyond that runs, or stands to
        // turn.
        if (touching) {
            anm->SetBool(P::Attack, true);
            AnmTurn(vect::zero, 10 * ang_t);
        } else if (distTGT < aD) {
            anm->SetInteger(P::Move, kStand);
            anm->SetBool(P::Attack, false);
            AnmTurn(vect::zero, 10 * ang_t);
        } else if (distTGT < kStrikeReach * aD) {
            anm->SetInteger(P::Move, moveRoll < 50 ? kWalk : kRun);
            anm->SetBool(P::Attack, true);
            AnmTurn(vect::forward, 5 * ang_t);
        } else {
            anm->SetInteger(P::Move, evading ? kStand : kRun);
            anm->SetBool(P::Attack, false);
            AnmTurn(vect::forward, 2 * ang_t);
        }
        return;
    }
    body->MovePosition(Vector3::Lerp(pos, targetBase(other) + (pos - jawPosition()), kSwimBodyBlend));
    anm->SetInteger(P::Idle, 0);
    lerpPitch(10 * ang_t);
    // In water distance is tested before contact, so contact leads to a strike only from
    // actionDist outwards.
    if (distTGT < aD) {
        anm->SetInteger(P::Move, kStand);
        anm->SetBool(P::Attack, false);
        AnmTurn(vect::zero, 10 * ang_t);
    } else if (distTGT < kStrikeReach * aD || touching) {
        anm->SetInteger(P::Move, moveRoll < 50 ? kWalk : kRun);
        anm->SetBool(P::Attack, true);
        AnmTurn(vect::forward, 10 * ang_t);
    } else {
        anm->SetInteger(P::Move, evading ? kStand : kRun);
        anm->SetBool(P::Attack, false);
        AnmTurn(vect::forward, 2 * ang_t);
    }
}

// A fight is steered by the medium the creature fights in: air, ground (or a walker that left the
// water) and water each have their own approach, strike and retreat rules.
void CreatureAI::AnmBattle(int r, int idle1, int idle2, int idle3, int idle4, CreatureAI* other) {
    const BattleIdles idles{idle1, idle2, idle3, idle4};
    // Flight is tested first, so a flyer that can also walk or swim still fights by the air rules.
    if (CanFly) AnmBattleInAir(r, other);
    else if (!CanSwim || (CanWalk && !IsInWater)) AnmBattleOnGround(r, idles, other);
    else AnmBattleInWater(r, idles);
}

void CreatureAI::AnmBattleInAir(int r, CreatureAI* other) {
    const float aD = actionDist;
    const bool aligned = std::fabs(delta) <= kAlignedAngle;
    const bool touching = objCOL && objCOL == objTGT;
    const Vector3 pos = transform().position();
    auto move = [&](int v) { anm->SetInteger(P::Move, v); };
    auto idle = [&](int v) { anm->SetInteger(P::Idle, v); };
    auto attack = [&](bool v) { anm->SetBool(P::Attack, v); };

    AnmTurn(vect::forward, 10 * ang_t);
    anm->SetBool(P::OnGround, false);
    IsOnGround = false;
    lerpPitch(10 * ang_t);
    // Rolls below 75 press the fight and pull the body towards a point one unit above the target;
    // higher rolls break off and leave the body to the animator.
    if (r < 75) {
        body->MovePosition(Vector3::Lerp(pos, targetBase(other) + (pos - jawPosition()) + Vector3::up(),
                                         kFlyApproachBlend));
        attack(touching || distTGT < kStrikeReach * aD);
        // The bands pick a manoeuvre, but each needs the target within 25 degrees. Until then the
        // flyer stands still in the animator and only turns.
        if (r >= 41) move(aligned ? kWalk : kStand);
        else if (r >= 31) move(aligned ? kStepBack : kStand);
        else if (r >= 21) move(aligned ? kSideRight : kStand);
        else if (r >= 11) move(aligned ? kSideLeft : kStand);
        else move(kStand);
        return;
    }
    if (distTGT >= kChargeReach * aD) {
        move(kRun);
        idle(rareIdle());
        return;
    }
    attack(false);
    idle(rareIdle());
    if (r >= 96) move(aligned ? kWalk : kStand);
    else if (r >= 91) move(aligned ? kStepBack : kStand);
    else if (r >= 86) move(aligned ? kSideRight : kStand);
    else if (r >= 81) move(aligned ? kSideLeft : kStand);
    else move(kStand);
}

void CreatureAI::AnmBattleOnGround(int r, const BattleIdles& idles, CreatureAI* other) {
    const float aD = actionDist;
    const bool touching = objCOL && objCOL == objTGT;
    const int r2 = other ? other->rndMove : 0;
    auto move = [&](int v) { anm->SetInteger(P::Move, v); };
    auto idle = [&](int v) { anm->SetInteger(P::Idle, v); };
    auto attack = [&](bool v) { anm->SetBool(P::Attack, v); };

    // Without contact, both fighters must roll 49 or less within two actionDist before this one
    // strikes. A missing opponent counts as willing.
    const bool engaged = touching || (r <= 49 && distTGT < kEngageReach * aD && (!other || r2 <= 49));
    if (engaged) {
        idle(0);
        attack(true);
        if (distTGT < aD) move(r < 25 ? kStepBack : kStand);
        else if (distTGT < kStrikeReach * aD) move(r > 24 ? kWalk : kStand);
        else move(r < 25 ? kWalk : kRun);
        // A rate of 1 puts Turn on the target heading at once instead of blending.
        AnmTurn(vect::forward, 1);
        return;
    }
    if (distTGT >= kChargeReach * aD) {
        move(kRun);
        attack(false);
        AnmTurn(vect::forward, 1);
        idle(rareIdle());
        return;
    }
    attack(false);
    if (r >= 51 && distTGT < kEngageReach * aD) {
        move(kStepBack);
        AnmTurn(vect::forward, ang_t);
        idle(rareIdle());
    } else if (r <= 49 && (!other || r2 <= 49)) {
        move(kRun);
        AnmTurn(vect::forward, 1);
        idle(rareIdle());
    } else if (r >= 75 || CanSwim) {
        move(kStand);
        AnmTurn(vect::forward, ang_t);
        AnmIdles(rndIdle, idles.idle1, idles.idle2, idles.idle3, idles.idle4);
    } else {
        move(kWalk);
        AnmTurn(vect::strafe, ang_t);
        idle(rareIdle());
    }
}

void CreatureAI::AnmBattleInWater(int r, const BattleIdles& idles) {
    const float aD = actionDist;
    const bool touching = objCOL && objCOL == objTGT;
    auto move = [&](int v) { anm->SetInteger(P::Move, v); };
    auto idle = [&](int v) { anm->SetInteger(P::Idle, v); };
    auto attack = [&](bool v) { anm->SetBool(P::Attack, v); };

    lerpPitch(10 * ang_t);
    const bool off = std::fabs(delta) > kAlignedAngle;
    // The opponent's roll plays no part in water, and the striking range is 1.5 actionDist instead
    // of 2.
    const bool engaged = touching || (r <= 49 && distTGT < kSwimEngageReach * aD);
    if (engaged) {
        idle(0);
        attack(true);
        if (distTGT < aD) {
            move(kStepBack);
            AnmTurn(vect::forward, 10 * ang_t);
        } else if (distTGT < kStrikeReach * aD) {
            move(r > 24 ? kWalk : kStand);
            AnmTurn(vect::forward, 5 * ang_t);
        } else {
            move(off ? kStand : kRun);
            AnmTurn(vect::forward, 2 * ang_t);
        }
        return;
    }
    attack(false);
    if (distTGT < kChargeReach * aD) {
        // A swimmer retreats by turning its heading away and running, where a walker steps back
        // facing the opponent.
        if (r >= 51 && distTGT < kSwimEngageReach * aD) {
            move(kRun);
            AnmTurn(vect::backward, ang_t);
            idle(rareIdle());
        } else if (r >= 50) {
            move(kStand);
            AnmTurn(vect::forward, ang_t);
            AnmIdles(rndIdle, idles.idle1, idles.idle2, idles.idle3, idles.idle4);
        } else {
            move(off ? kStand : kRun);
            AnmTurn(vect::forward, ang_t);
            idle(rareIdle());
        }
        return;
    }
    move(off ? kStand : kRun);
    AnmTurn(vect::forward, ang_t);
    idle(rareIdle());
}

}  // namespace game
