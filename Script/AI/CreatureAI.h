#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
class AudioSource;
class Rigidbody;
class SceneObject;
class SkinnedMeshRenderer;
struct Collision;
}  // namespace engine

namespace game {

class ManagerAI;

// Names of the behaviour states a creature walks through (the values of CreatureAI::behavior).
namespace CreatureBehavior {
inline constexpr std::string_view ToPath = "ToPath";
inline constexpr std::string_view ToWaypoint = "ToWaypoint";
inline constexpr std::string_view ToWater = "ToWater";
inline constexpr std::string_view Water = "Water";
inline constexpr std::string_view ToFood = "ToFood";
inline constexpr std::string_view Food = "Food";
inline constexpr std::string_view ToHunt = "ToHunt";
inline constexpr std::string_view Hunt = "Hunt";
inline constexpr std::string_view ToRepose = "ToRepose";
inline constexpr std::string_view Repose = "Repose";
inline constexpr std::string_view ToHerd = "ToHerd";
inline constexpr std::string_view ToFriend = "ToFriend";
inline constexpr std::string_view ToTarget = "ToTarget";
inline constexpr std::string_view Battle = "Battle";
inline constexpr std::string_view Contest = "Contest";
inline constexpr std::string_view ToFlee = "ToFlee";
inline constexpr std::string_view Dead = "Dead";
}  // namespace CreatureBehavior

// The animator parameters a creature drives (names as the species' graphs spell them).
namespace CreatureParam {
inline constexpr std::string_view Move = "Move";
inline constexpr std::string_view Idle = "Idle";
inline constexpr std::string_view Attack = "Attack";
inline constexpr std::string_view Turn = "Turn";
inline constexpr std::string_view Pitch = "Pitch";
inline constexpr std::string_view OnGround = "OnGround";
}  // namespace CreatureParam

// The tag every behaviour-AI creature carries; ManagerAI registers the objects so tagged.
inline constexpr std::string_view kCreatureTag = "Creature";

// A large free-roaming creature that lives on its own: it keeps health, water, food and stamina
// (0..100 each), chooses goals (drink, eat, hunt, rest, follow its herd, walk its waypoint path,
// wander), steers by animator parameters, keeps its body on the ground or at the water surface and
// settles bites and blows between creatures through its own contacts. It is a base: a species
// controller derived from it (SpinosaurusAI) drives it every physics step, at the end of every frame
// and on contacts. Its health is its own, not the creature statistics of the spawner's creatures.
//
// The work is split by responsibility: CreatureAI.cpp (start-up, scale, status update),
// CreatureAIGround.cpp (ground, water, contacts, damage), CreatureAISearch.cpp (target searches and
// path points), CreatureAISteering.cpp (animator steering), CreatureAIGoals.cpp (goal choice and the
// behaviour states).
class CreatureAI : public engine::Behaviour {
public:
    enum class PathType : std::int32_t { Walk = 0, Run = 1 };
    enum class TargetAction : std::int32_t { None = 0, Sleep = 1, Eat = 2, Drink = 3 };
    enum class TargetType : std::int32_t { Enemy = 0, Friend = 1 };
    enum class IkType : std::int32_t { None = 0, Convex = 1, Quad = 2, Flying = 3, SmBiped = 4, LgBiped = 5 };
    // Turn mode of AnmTurn.
    enum class vect : std::int32_t { forward = 0, strafe = 1, backward = 2, zero = 3 };

    // One waypoint of the creature's path.
    struct _PathEditor {
        engine::Ref<engine::SceneObject> _Waypoint;  // the point to reach
        PathType _PathType = PathType::Walk;         // walk or run there
        TargetAction _TargetAction = TargetAction::None;  // what to do on arrival
        int _Priority = 0;  // 0..100: percent chance the waypoint wins over the creature's own needs
        _PathEditor() = default;
        _PathEditor(engine::Ref<engine::SceneObject> waypoint, PathType pathType, TargetAction action, int priority)
            : _Waypoint(std::move(waypoint)), _PathType(pathType), _TargetAction(action), _Priority(priority) {}
    };
    // One custom enemy or friend.
    struct _TargetEditor {
        engine::Ref<engine::SceneObject> _TargetObject;  // the player, another creature or any object
        TargetType _TargetType = TargetType::Enemy;
        int MaxRange = 0;  // world units; 0 = unlimited
    };

    // Search ranges, world units.
    static constexpr float enemyMaxRange = 50;
    static constexpr float waterMaxRange = 200;
    static constexpr float foodMaxRange = 200;
    static constexpr float friendMaxRange = 200;
    static constexpr float preyMaxRange = 200;

    static constexpr std::string_view PathHelp =
        "Use gameobjects as waypoints to define a path for this creature by \ntaking into account the priority "
        "between autonomous AI and its path.";
    static constexpr std::string_view WaypointHelp =
        "Place your waypoint gameobject in a reacheable position.\nDon't put a waypoint in air if the creature "
        "are not able to fly";
    static constexpr std::string_view PriorityPathHelp =
        "Using a priority of 100% will disable all autonomous AI for this waypoint\nObstacle avoid AI and custom "
        "targets search still enabled";
    static constexpr std::string_view TargetHelp =
        "Use gameobjects to assign a custom enemy/friend for this creature\nCan be any kind of gameobject e.g : "
        "player, other creature.\nThe creature will include friend/enemy goals in its search. \nEnemy: triggered "
        "if the target is in range. \nFriend: triggered when the target moves away.";
    static constexpr std::string_view MaxRangeHelp =
        "If MaxRange is zero, range is infinite. \nCreature will start his attack/tracking once in range.";

    // --- set on the creature (editor) or kept by the component (run) ---
    bool UseAI = false;                    // the autonomous AI runs only when true
    std::vector<_PathEditor> PathEditor;   // waypoint path
    int nextPath = 0;                      // index of the next waypoint; wraps to 0 past the end
    std::vector<_TargetEditor> TargetEditor;  // custom enemies and friends
    float Health = 100;   // 0..100; 0 means dead
    float Water = 100;    // 0..100
    float Food = 100;     // 0..100
    float Stamina = 100;  // 0..100
    float DamageMultiplier = 1;  // strength of this creature's bites and blows
    float ArmorMultiplier = 1;   // divides the damage this creature takes
    float AnimSpeed = 1;         // animator playback speed; 0 freezes the creature
    bool Herbivorous = false;    // plant eater; otherwise meat eater
    bool CanAttack = false;      // fights back instead of only fleeing
    bool CanTailAttack = false;  // keeps the creature out of herd contests
    bool CanWalk = false;
    bool CanFly = false;
    bool CanSwim = false;        // at the surface
    bool CanDepthSwim = false;   // under water
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<engine::Animator> anm;
    std::vector<engine::Ref<engine::AudioSource>> source;  // 0: voice, 1: body sounds
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> rend;  // visibility; element 0 gives the size
    engine::Ref<ManagerAI> manager;  // found when the component is enabled
    engine::AnimatorStateInfo CurrAnm;  // layer 0, cached each physics step
    engine::AnimatorStateInfo NextAnm;  // layer 0 during a transition
    bool IsActive = false;      // false while culled (no vitals, no AI, body asleep)
    bool IsVisible = false;
    bool IsDead = false;        // set and cleared by the species' death animation
    bool IsOnGround = false;
    bool IsOnWater = false;     // at the water surface
    bool IsInWater = false;     // under water
    bool IsConstrained = false; // eating or sleeping: the body is pinned
    bool OnAttack = false;      // an attack animation plays
    float currframe = 0;        // animation frame 0..15 of the current state
    float lastframe = 0;        // frame at which the last species sound played; -1 after a reset
    float lastHit = 0;          // hit recovery, frames
    float behaviorCount = 0;    // the goal's budget in AI calls; the death countdown after death
    float avoidTime = 0;        // obstacle-avoidance turns left
    float delta = 0;            // signed yaw from the goal's direction to the heading, degrees (-180, 180]
    float angleAdd = 0;         // extra turning while avoiding, degrees
    float posY = 0;             // height the body is pulled to
    float waterY = 0;           // height of the water surface for this creature (editor)
    float withersSize = 0;      // height of the back above the origin
    float actionDist = 0;       // origin to head: the reach of mouth and attacks
    float Size = 0;             // uniform scale
    float ang_t = 0;            // turning and blending rate, 0..1
    int rndMove = 0;            // 0..99, redrawn at each vital tick
    int rndIdle = 0;            // idle choice, redrawn at each vital tick
    int loop = 0;               // physics-step counter 0..50 of the vital tick
    std::string behavior;       // the behaviour state; "Dead" after death
    std::string specie;         // the name of the creature's first child
    engine::Ref<engine::SceneObject> HeadPos;  // the head bone; its first child is the jaw
    engine::Ref<engine::SceneObject> objTGT;   // the goal's object
    engine::Ref<engine::SceneObject> objCOL;   // the object being touched
    engine::Vector3 posTGT;     // the goal's point; zero = no goal
    engine::Vector3 lookTGT;    // a point to look at
    engine::Vector3 boxscale;   // half-extents of the body's bounds; z is the half length
    engine::Quaternion angTGT;  // faces from the creature to posTGT
    float distTGT = 0;          // distance to posTGT

    // True when v counts as zero (squared length below 1e-10).
    static bool IsZero(engine::Vector3 v) { return v.sqrMagnitude() < 1e-10f; }
    // The signed turn from heading a to heading b, degrees wrapped into (-180, 180].
    static float DeltaAngle(float a, float b);
    // A vital statistic kept within 0..100.
    static float ClampStat(float v) { return engine::Mathf::Clamp(v, 0.0f, 100.0f); }

    // --- life cycle (CreatureAI.cpp) ---
    void OnEnable() override;
    // Scales the creature uniformly and measures it (withers, half-extents).
    void SetScale(float resize);
    // Switches the autonomous AI on or off; off also drops the goal.
    void SetAI(bool UseAI);
    // The per-physics-step status update: visibility and dormancy, frame counter, vitals, death.
    void StatusUpdate();

    // --- ground, water, contacts, damage (CreatureAIGround.cpp) ---
    // Probes the ground or water under the creature, sets the flags, pins or frees the body, slides it
    // off steep slopes, tilts it and sets posY.
    void GetGroundPos(IkType ikType);
    // Settles one contact of the body: touch, fight start, bites and blows, obstacles.
    void ManageCollision(const engine::Collision& col, const std::vector<engine::Ref<engine::AudioSource>>& source,
                         engine::AudioClip* pain, engine::AudioClip* Hit_jaw, engine::AudioClip* Hit_head,
                         engine::AudioClip* Hit_tail);
    // Opens the jaw by lastHit degrees after a hit, closing over the following frames.
    void TakeDamageAnim(engine::Quaternion JawAngle);
    // Blood is not shown in this game.
    void SpawnBlood(engine::Vector3 position);
    void OnCollisionExit(const engine::Collision& col) override;

    // --- goal choice and behaviour states (CreatureAIGoals.cpp) ---
    // The per-frame AI: chooses a goal when there is none, else lets threats interrupt and runs a step.
    void AICore(int idle1, int idle2, int idle3, int idle4, int eat, int drink, int sleep);
    void ExecuteBehavior(int idle1, int idle2, int idle3, int idle4, int eat, int drink, int sleep);

    // --- target searches (CreatureAISearch.cpp); each returns whether it set a goal ---
    bool FindWater();
    bool FindFood();
    bool FindPrey();
    bool FindFriend();
    bool FindCustomTarget();
    bool FindEnemy();
    // Draws a reachable random point; invert draws an escape point and keeps the old goal on failure.
    bool FindPath(bool invert);

    // --- steering (CreatureAISteering.cpp) ---
    void anmStop();
    void anmWalk(int rndMove, int rndIdle, int idle1, int idle2, int idle3, int idle4);
    void AnmRun(int rndMove);
    void AnmSleep(int sleep);
    void AnmEat(int rndMove, int eat, int rndIdle, int idle1, int idle2, int idle3, int idle4);
    void AnmDrink(int drink);
    void AnmIdles(int rndIdle, int idle1, int idle2, int idle3, int idle4);
    void AnmHunt(int rndMove, CreatureAI* other);
    void AnmBattle(int rndMove, int idle1, int idle2, int idle3, int idle4, CreatureAI* other);
    void AnmTurn(vect type, float angspeed);

protected:
    // True when the creature has what it needs to run (manager, animator, body, renderers); otherwise
    // logs once naming the missing part and switches the component off.
    bool ready();

private:
    struct Idles {
        int idle1, idle2, idle3, idle4, eat, drink, sleep;
    };
    enum class Step { ToWaypoint, ToPath, ToTargetOrFriend, Repose, ToRepose, ToFood, Food, ToWater, Water, ToHunt,
                      Hunt, Battle, Contest, ToHerd, ToFlee, Other };
    // Behaviour-state steps; each returns true when the goal is to be dropped after the step.
    static Step StepOf(std::string_view behavior);
    bool UpdateWaypoint(const Idles& a);
    bool UpdatePath(const Idles& a);
    bool UpdateTargetOrFriend(const Idles& a);
    bool UpdateRepose(const Idles& a);
    bool UpdateToRepose(const Idles& a);
    bool UpdateFood(const Idles& a, bool arrived);
    bool UpdateToWater(const Idles& a);
    bool UpdateWater(const Idles& a);
    bool UpdateHunt(const Idles& a, bool closing);
    bool UpdateBattle(const Idles& a);
    bool UpdateContest(const Idles& a);
    bool UpdateToHerd(const Idles& a);
    bool UpdateFlee(const Idles& a);
    bool defaultStep();
    bool foodImpossible(const CreatureAI* o) const;
    bool waterBound() const;
    bool landBound() const;
    bool stranded() const;

    void vitalTick();
    void deathStep();

    // Search helpers.
    bool reachable(const CreatureAI& o) const;
    bool lineBlocked(engine::Vector3 from, engine::Vector3 to) const;
    std::vector<CreatureAI*> creatures() const;
    bool copyFriendGoal(CreatureAI& f, bool customFriend);
    float drawSwimPitch() const;

    // Steering helpers.
    float targetPitch() const;
    void lerpPitch(float rate);
    void setAttackOff();
    int rareIdle() const;
    engine::Vector3 jawPosition() const;
    engine::Vector3 mouthPosition() const;
    engine::Vector3 targetBase(CreatureAI* other) const;
    // The species' four idle states a fight may fall back to.
    struct BattleIdles {
        int idle1, idle2, idle3, idle4;
    };
    void AnmBattleInAir(int rndMove, CreatureAI* other);
    void AnmBattleOnGround(int rndMove, const BattleIdles& idles, CreatureAI* other);
    void AnmBattleInWater(int rndMove, const BattleIdles& idles);

    bool missingLogged_ = false;
    bool terrainMissingLogged_ = false;
    engine::Quaternion jawRest_;
    bool jawRestKnown_ = false;
};

}  // namespace game
