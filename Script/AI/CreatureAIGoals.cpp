// Goal choice and the behaviour states of a behaviour-AI creature.
#include <cmath>

#include "Script/AI/CreatureAI.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/util/Random.h"

namespace game {
namespace B = CreatureBehavior;
namespace {
using engine::Vector3;

// Budgets, in calls of ExecuteBehavior.
constexpr float kGoalBudget = 4000;
// Granted on arrival for sleeping, eating or drinking, replacing what is left of the travel
// budget.
constexpr float kArrivalBudget = 5000;
constexpr float kContestBudget = 500;
// Needs are tested against random rolls 0..kNeedRoll-1 (rest: 0..kRestRoll-1).
constexpr int kNeedRoll = 75;
// Rest uses a smaller roll than thirst and hunger, so stamina must fall below 49 before it can
// matter.
constexpr int kRestRoll = 50;
constexpr float kFull = 100;
// A fight or a hunt is given up beyond this distance; an escape ends this far from the threat.
constexpr float kFightRange = 50;
constexpr float kEscapedRange = 100;
// Compared with <= against rndMove (0..99), so 0..10 pass: 11 draws in 100.
constexpr int kContestRoll = 10;


// Gives null both for an empty reference and for an object without a CreatureAI, such as a plain
// waypoint; the steps test the result before using it.
CreatureAI* creatureOf(const engine::Ref<engine::SceneObject>& obj) {
    return obj ? obj->GetComponent<CreatureAI>() : nullptr;
}
}  // namespace

// A call either advances the present goal or picks a new one; a newly picked goal takes its first
// step on the next call. The order of the branches is the order of precedence: waypoint, thirst,
// hunger, rest, company, then wandering.
void CreatureAI::AICore(int idle1, int idle2, int idle3, int idle4, int eat, int drink, int sleep) {
    if (!IsZero(posTGT)) {
        // FindEnemy is skipped when a custom target has just set a goal, so it cannot replace that
        // goal in the same call.
        if (TargetEditor.empty() || !FindCustomTarget()) FindEnemy();
        ExecuteBehavior(idle1, idle2, idle3, idle4, eat, drink, sleep);
        return;
    }
    // UpdateWaypoint raises nextPath without wrapping it, so the index must be brought back into
    // range before the list is read below.
    if (nextPath >= static_cast<int>(PathEditor.size())) nextPath = 0;
    if (!PathEditor.empty() &&
        engine::Random::Range(0, 100) < PathEditor[static_cast<std::size_t>(nextPath)]._Priority) {
        const _PathEditor& wp = PathEditor[static_cast<std::size_t>(nextPath)];
        objTGT = wp._Waypoint;
        // A waypoint whose object is gone yields the zero point, which the check at the end of
        // this method turns into wandering.
        posTGT = wp._Waypoint ? wp._Waypoint->transform().position() : Vector3::zero();
        behavior = B::ToWaypoint;
        behaviorCount = kGoalBudget;
    } else if (CanWalk && Water < static_cast<float>(engine::Random::Range(0, kNeedRoll))) {
        // The roll makes a need more pressing as it sinks. At Water 30 the rolls 31..74 pass, 44
        // of 75 or about 59 percent; from 74 upwards none does.
        FindWater();
        behaviorCount = kGoalBudget;
    } else if (Food < static_cast<float>(engine::Random::Range(0, kNeedRoll))) {
        // A meat eater looks for existing food first and turns to live prey when there is none. A
        // plant eater skips the hunt.
        if (!FindFood() && !Herbivorous) FindPrey();
        behaviorCount = kGoalBudget;
    } else if (!CanSwim && Stamina < static_cast<float>(engine::Random::Range(0, kRestRoll))) {
        behavior = B::ToRepose;
        FindPath(false);
        behaviorCount = kGoalBudget;
    } else if (engine::Random::Range(0, 2) == 0) {
        FindFriend();
        behaviorCount = kGoalBudget;
    }
    // Catches every branch that left no point, including a failed search. The behavior set above
    // is overwritten too, so the creature does not walk to a random point believing it leads to
    // water or food.
    if (IsZero(posTGT)) {
        behavior = B::ToPath;
        FindPath(false);
        behaviorCount = kGoalBudget;
    }
}

CreatureAI::Step CreatureAI::StepOf(std::string_view b) {
    if (b == B::ToWaypoint) return Step::ToWaypoint;
    if (b == B::ToPath) return Step::ToPath;
    if (b == B::ToTarget || b == B::ToFriend) return Step::ToTargetOrFriend;
    if (b == B::Repose) return Step::Repose;
    if (b == B::ToRepose) return Step::ToRepose;
    if (b == B::ToFood) return Step::ToFood;
    if (b == B::Food) return Step::Food;
    if (b == B::ToWater) return Step::ToWater;
    if (b == B::Water) return Step::Water;
    if (b == B::ToHunt) return Step::ToHunt;
    if (b == B::Hunt) return Step::Hunt;
    if (b == B::Battle) return Step::Battle;
    if (b == B::Contest) return Step::Contest;
    if (b == B::ToHerd) return Step::ToHerd;
    if (b == B::ToFlee) return Step::ToFlee;
    // Any other name, "Dead" included, ends in defaultStep, which stops the creature and drops its
    // goal.
    return Step::Other;
}

// Refreshes the geometry of the goal first, because the steps choose between running, walking and
// arriving by distTGT and actionDist. The step then runs, and its result together with the budget
// decides whether the goal survives.
void CreatureAI::ExecuteBehavior(int idle1, int idle2, int idle3, int idle4, int eat, int drink, int sleep) {
    if (IsZero(posTGT)) return;
    if (loop == 0) {
        rndMove = engine::Random::Range(0, 100);
        const int n = (idle1 > 0) + (idle2 > 0) + (idle3 > 0) + (idle4 > 0);
        // Only idle states with a positive number count. With two of them rndIdle is 0, 1 or 2,
        // one value more than there are idles.
        if (n > 0) rndIdle = engine::Random::Range(0, n + 1);
    }
    CreatureAI* o = creatureOf(objTGT);
    // Keeps the goal on a moving creature. Fleeing is left out because there objTGT is the threat
    // while posTGT is the escape point, and this line would steer the creature back to the threat.
    if (o && behavior != B::ToFlee && o->body) posTGT = o->body->worldCenterOfMass();
    const Vector3 p = transform().position();
    distTGT = Vector3::Distance(p, posTGT);
    angTGT = engine::Quaternion::LookRotation(posTGT - p);
    if (HeadPos) actionDist = Vector3::Distance(p, HeadPos->transform().position());
    // Heading minus goal direction: with the goal at yaw 90 and the body at 60, delta is -30.
    delta = CreatureAI::DeltaAngle(angTGT.eulerAngles().y, transform().eulerAngles().y);

    const Idles a{idle1, idle2, idle3, idle4, eat, drink, sleep};
    bool reset = false;
    switch (StepOf(behavior)) {
        case Step::ToWaypoint: reset = UpdateWaypoint(a); break;
        case Step::ToPath: reset = UpdatePath(a); break;
        case Step::ToTargetOrFriend: reset = UpdateTargetOrFriend(a); break;
        case Step::Repose: reset = UpdateRepose(a); break;
        case Step::ToRepose: reset = UpdateToRepose(a); break;
        case Step::ToFood: reset = UpdateFood(a, false); break;
        case Step::Food: reset = UpdateFood(a, true); break;
        case Step::ToWater: reset = UpdateToWater(a); break;
        case Step::Water: reset = UpdateWater(a); break;
        case Step::ToHunt: reset = UpdateHunt(a, false); break;
        case Step::Hunt: reset = UpdateHunt(a, true); break;
        case Step::Battle: reset = UpdateBattle(a); break;
        case Step::Contest: reset = UpdateContest(a); break;
        case Step::ToHerd: reset = UpdateToHerd(a); break;
        case Step::ToFlee: reset = UpdateFlee(a); break;
        case Step::Other: reset = defaultStep(); break;
    }
    // The step has already run, so a budget it renewed is counted down here as well. Once the
    // count is 0 the goal is dropped whatever the step returned, which ends goals that cannot be
    // reached.
    if (behaviorCount > 0) {
        behaviorCount -= 1;
        if (!reset) return;
    }
    objTGT.reset();
    posTGT = Vector3::zero();
}

bool CreatureAI::defaultStep() {
    anmStop();
    return true;
}

bool CreatureAI::waterBound() const { return !CanSwim && IsInWater; }
// Tests IsInWater alone, so it also holds at the surface, whereas stranded requires the ground and
// excludes the surface.
bool CreatureAI::landBound() const { return !CanWalk && !IsInWater; }
bool CreatureAI::stranded() const { return !CanWalk && IsOnGround && !IsOnWater; }

// Travels until within three head reaches, then performs the waypoint's action until its statistic
// is full. nextPath advances only at that point, so a goal dropped earlier because its budget ran
// out leaves the same waypoint next in line.
bool CreatureAI::UpdateWaypoint(const Idles& a) {
    if (distTGT > 3 * actionDist) {
        const bool run = nextPath < static_cast<int>(PathEditor.size()) &&
                         PathEditor[static_cast<std::size_t>(nextPath)]._PathType == PathType::Run;
        if (run) AnmRun(rndMove);
        else anmWalk(rndMove, rndIdle, a.idle1, a.idle2, a.idle3, a.idle4);
        return false;
    }
    const TargetAction action = nextPath < static_cast<int>(PathEditor.size())
                                    ? PathEditor[static_cast<std::size_t>(nextPath)]._TargetAction
                                    : TargetAction::None;
    if (action == TargetAction::Sleep && Stamina != kFull) AnmSleep(a.sleep);
    else if (action == TargetAction::Eat && Food != kFull)
        AnmEat(rndMove, a.eat, rndIdle, a.idle1, a.idle2, a.idle3, a.idle4);
    else if (action == TargetAction::Drink && Water != kFull) AnmDrink(a.drink);
    else {
        anmStop();
        nextPath += 1;
        return true;
    }
    return false;
}

bool CreatureAI::UpdatePath(const Idles& a) {
    if (CanFly) {
        // Flyers measure arrival by body length and others by head reach: a half length of 2 ends
        // the flight at 8 units.
        if (distTGT > 4 * boxscale.z) {
            AnmRun(rndMove);
            return false;
        }
        // A flyer still in the air is not stopped, though its goal ends all the same.
        if (IsOnGround) anmStop();
        return true;
    }
    if (distTGT > 2 * actionDist) {
        anmWalk(rndMove, rndIdle, a.idle1, a.idle2, a.idle3, a.idle4);
        return false;
    }
    anmStop();
    return true;
}

bool CreatureAI::UpdateTargetOrFriend(const Idles& a) {
    if (!objTGT) {
        anmStop();
        return true;
    }
    // With a head reach of 3 the creature runs beyond 12 units, walks from 12 down to 6 and then
    // stops. Flyers keep the running gait over the middle band.
    if (distTGT > 4 * actionDist) AnmRun(rndMove);
    else if (distTGT > 2 * actionDist) {
        if (CanFly) AnmRun(rndMove);
        else anmWalk(rndMove, rndIdle, a.idle1, a.idle2, a.idle3, a.idle4);
    } else {
        anmStop();
        return true;
    }
    return false;
}

bool CreatureAI::UpdateRepose(const Idles& a) {
    if (Stamina == kFull) return defaultStep();
    AnmSleep(a.sleep);
    return false;
}

bool CreatureAI::UpdateToRepose(const Idles& a) {
    if (Stamina == kFull) return defaultStep();
    if (CanFly && distTGT > 4 * boxscale.z) AnmRun(rndMove);
    else if (distTGT > boxscale.z) anmWalk(rndMove, rndIdle, a.idle1, a.idle2, a.idle3, a.idle4);
    else {
        anmStop();
        // Returning false keeps the goal, so the next call enters Repose with the fresh budget.
        behavior = B::Repose;
        behaviorCount = kArrivalBudget;
    }
    return false;
}

bool CreatureAI::foodImpossible(const CreatureAI* o) const {
    // A missing object rules out food for meat eaters only, as a plant eater can feed at a bare
    // point. A creature counts as food once its IsDead flag is set.
    return Food == kFull || (!Herbivorous && !objTGT) || (o && !o->IsDead) || waterBound() || landBound();
}

bool CreatureAI::UpdateFood(const Idles& a, bool arrived) {
    CreatureAI* o = creatureOf(objTGT);
    if (foodImpossible(o)) return defaultStep();
    // Meat eaters get a quarter more reach: a head reach of 4 lets them stop and eat at 5 units.
    const float reach = Herbivorous ? actionDist : 1.25f * actionDist;
    if (!arrived) {
        if (CanFly && distTGT > 4 * actionDist) AnmRun(rndMove);
        else if (distTGT > reach) anmWalk(rndMove, rndIdle, a.idle1, a.idle2, a.idle3, a.idle4);
        else {
            anmStop();
            behavior = B::Food;
            behaviorCount = kArrivalBudget;
        }
        return false;
    }
    // Touching the carcass is enough for a meat eater, since the distance runs to its centre of
    // mass, which can lie out of reach in a large body.
    const bool atFood = Herbivorous ? distTGT < actionDist
                                    : ((objCOL && objCOL == objTGT) || distTGT < reach);
    if (atFood) AnmEat(rndMove, a.eat, rndIdle, a.idle1, a.idle2, a.idle3, a.idle4);
    else behavior = B::ToFood;
    return false;
}

bool CreatureAI::UpdateToWater(const Idles& a) {
    if (Water == kFull) return defaultStep();
    if (CanFly && distTGT > actionDist) AnmRun(rndMove);
    else if (IsOnWater || distTGT < boxscale.z) {
        anmStop();
        if (CanSwim) {
            // A swimmer does not drink here: vitalTick refills its water while it is in or on the
            // water, so it just wanders on.
            behavior = B::ToPath;
            FindPath(false);
        } else {
            behavior = B::Water;
            behaviorCount = kArrivalBudget;
        }
    } else {
        anmWalk(rndMove, rndIdle, a.idle1, a.idle2, a.idle3, a.idle4);
    }
    return false;
}

bool CreatureAI::UpdateWater(const Idles& a) {
    if (Water == kFull) return defaultStep();
    if ((IsOnWater || distTGT < boxscale.z) && !CanSwim) AnmDrink(a.drink);
    else behavior = B::ToWater;
    return false;
}

bool CreatureAI::UpdateHunt(const Idles&, bool closing) {
    if (!objTGT) return defaultStep();
    CreatureAI* o = creatureOf(objTGT);
    // Checked before the fight and terrain tests, so prey that has died is turned into food rather
    // than fought.
    if (o && o->Health == 0) {
        anmStop();
        behavior = B::ToFood;
        return false;
    }
    const std::string_view huntBack = closing ? B::Hunt : B::ToHunt;
    // Prey that is in the same hunting state or already in battle fights back, and the chase
    // becomes a battle.
    if (o && distTGT < kFightRange && (o->behavior == huntBack || o->behavior == B::Battle)) {
        anmStop();
        behavior = B::Battle;
        return false;
    }
    if (waterBound() || stranded()) return defaultStep();
    if (!closing) {
        // Both directions use the same limit of 1.5 head reaches, so with a reach of 4 the states
        // change over at 6 units.
        if (distTGT > 1.5f * actionDist) AnmRun(rndMove);
        else behavior = B::Hunt;
    } else {
        if (distTGT < 1.5f * actionDist) AnmHunt(rndMove, o);
        else behavior = B::ToHunt;
    }
    return false;
}

bool CreatureAI::UpdateBattle(const Idles& a) {
    if (!objTGT || distTGT > kFightRange || waterBound() || stranded()) return defaultStep();
    CreatureAI* o = creatureOf(objTGT);
    // An opponent that flees ends the fight for a plant eater, while a meat eater goes after it. A
    // dead one is handled likewise below: left alone or eaten.
    if (o && o->behavior == B::ToFlee) {
        if (Herbivorous) return defaultStep();
        anmStop();
        behavior = B::ToHunt;
        return false;
    }
    if (o && o->IsDead) {
        anmStop();
        if (Herbivorous) return true;
        behavior = B::ToFood;
        return false;
    }
    AnmBattle(rndMove, a.idle1, a.idle2, a.idle3, a.idle4, o);
    return false;
}

bool CreatureAI::UpdateContest(const Idles& a) {
    // Health and behaviour of the opponent are not consulted. The contest lasts until distance,
    // water or its budget ends it.
    if (!objTGT || distTGT > kFightRange || IsInWater) {
        anmStop();
        return true;
    }
    AnmBattle(rndMove, a.idle1, a.idle2, a.idle3, a.idle4, creatureOf(objTGT));
    return false;
}

bool CreatureAI::UpdateToHerd(const Idles& a) {
    CreatureAI* o = creatureOf(objTGT);
    if (!objTGT || (o && o->Health == 0)) return defaultStep();
    // These two tests give up on a companion in an element this creature cannot enter: submerged
    // for one that neither swims nor walks, or out of the water for one that only swims.
    if (o && o->IsInWater && !CanSwim && !CanWalk) return defaultStep();
    if (o && !o->IsInWater && CanSwim && !CanWalk) return defaultStep();
    // With a head reach of 3 a walker runs beyond 30 units and walks down to 9; nearer than that
    // the herd meeting below is decided.
    if (CanFly || distTGT > 10 * actionDist) {
        AnmRun(rndMove);
        return false;
    }
    if (distTGT > 3 * actionDist) {
        anmWalk(rndMove, rndIdle, a.idle1, a.idle2, a.idle3, a.idle4);
        return false;
    }
    if (!o) return defaultStep();
    // A companion already in a contest is avoided. objTGT still names it, so UpdateFlee measures
    // the escape from it.
    if (o->behavior == B::Contest) {
        AnmRun(rndMove);
        behavior = B::ToFlee;
        FindPath(true);
        return false;
    }
    if (CanWalk && CanAttack && !CanTailAttack && rndMove <= kContestRoll && o->behavior == B::ToHerd) {
        // Both sides must enter the contest together, so the partner's target, state and budget
        // are written directly. This creature's own objTGT is already the partner.
        o->objTGT = sceneObject();
        o->behavior = B::Contest;
        o->behaviorCount = kContestBudget;
        behavior = B::Contest;
        behaviorCount = kContestBudget;
        anmStop();
        return false;
    }
    return defaultStep();
}

bool CreatureAI::UpdateFlee(const Idles&) {
    if (!objTGT) {
        anmStop();
        return true;
    }
    // Safety is judged by the distance to the threat, not to the escape point. On nearing that
    // point too early, the creature draws another and runs on.
    if (Vector3::Distance(transform().position(), objTGT->transform().position()) < kEscapedRange) {
        AnmRun(rndMove);
        if (distTGT < 4 * actionDist) FindPath(true);
        return false;
    }
    anmStop();
    return true;
}

}  // namespace game
