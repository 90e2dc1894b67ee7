#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

namespace animal {

class AttackTrigger;
class Stats;

// State ids: what the animal is doing with its body.
struct StateID {
    enum : int { Idle = 0, Locomotion = 1, Fall = 3, Swim = 4, Underwater = 5, Fly = 6, Death = 10 };
};

// Mode ids: actions played over the current state.
struct ModeID {
    enum : int { None = 0, Attack1 = 1, Attack2 = 2, Damage = 3, Action = 4 };
};

// One way of playing a mode (a bite, a claw swipe, a howl). Attack triggers whose Index equals
// AttackTrigger are armed from HitStart to HitEnd seconds into the ability (0: arms none).
struct Ability {
    int Index = 0;
    std::string Name;
    float Duration = 0.8f;
    int AttackTrigger = 0;
    float HitStart = 0.2f;
    float HitEnd = 0.5f;
};

struct Mode {
    int ID = 0;
    std::string Name;
    // A switched-off mode cannot be activated (the animal switches all off when it dies).
    bool active = true;
    std::vector<Ability> Abilities;

    // Returns the ability with this index, or nullptr.
    const Ability* Ability_Get(int index) const;
};

// One gear of a speed set. Vertical is the gear's value (the animator's forward blend value and the
// speed factor); the animal moves at Vertical x position metres per second.
struct Speed {
    std::string name;
    float Vertical = 1;
    float position = 1.5f;
    // Degrees per second it turns at.
    float rotation = 240;
};

// The names of the speed sets, one a medium.
struct SpeedSetName {
    static constexpr char Ground[] = "Ground";
    static constexpr char Swim[] = "Swim";
    static constexpr char Underwater[] = "Underwater";
    static constexpr char Fly[] = "Fly";
};

// The gears of one medium, named by SpeedSetName.
struct SpeedSet {
    std::string name;
    std::vector<Speed> Speeds;
};

// The animal controller: moves an animal over the terrain, through water and in the air from a wish
// direction given by its input or its AI, runs its states, plays its modes (attacks, actions) and arms
// its attack triggers. With a Rigidbody (dynamic, gravity off while alive) it drives the body's
// velocity and keeps to the body's constraint mask; without one it moves its transform. It never sinks
// below the ground: a body found under the ground is put back on it. While it runs, its body does not
// touch the terrain collider (it follows the terrain itself); switched off, the body rests on it.
class Animal : public engine::Behaviour {
public:
    std::vector<Mode> modes;
    std::vector<SpeedSet> speedSets;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Rigidbody> rb;

    float gravity = 9.81f;
    // Water deeper than this makes a swimmer swim; a walker that cannot swim does not go deeper.
    float wadeDepth = 0.6f;
    // How far below the water surface a swimming animal's origin sits.
    float swimDepth = 0.4f;
    // Ground up to this far below the animal is followed down slopes instead of falling.
    float stepDown = 0.6f;
    // The layers walked on when no terrain covers the spot, and the layers of water surfaces.
    int groundLayers = 0;
    int waterLayers = 0;

    // Raised with the new state id after every state change.
    engine::Event<int> OnStateChange;
    // Raised with the mode id when a mode starts and when it ends.
    engine::Event<int> OnModeStart;
    engine::Event<int> OnModeEnd;

    // Plays ability `abilityIndex` of the mode with id `modeID` (-1: a random one of its abilities).
    // Returns false, changing nothing, when the animal is off or dead, another mode plays, or the mode
    // is missing or switched off, or has no such ability.
    bool Mode_Activate(int modeID, int abilityIndex = -1);
    // Ends the playing mode now (nothing when none plays).
    void Mode_Interrupt();
    // Returns the mode with this id, or nullptr.
    Mode* Mode_Get(int modeID);
    // Returns the id of the playing mode, 0 when none plays.
    int ActiveModeID() const { return activeMode_; }
    // Returns the index of the playing ability, 0 when none plays.
    int ActiveAbilityIndex() const { return activeAbility_; }

    // Returns the current state id.
    int ActiveStateID() const { return state_; }
    // Switches to a state now. Death stops the animal, ends its mode, switches its modes and its
    // "Health" stat off; any other state releases death and lets the animal move again.
    void State_Force(int stateID);

    // Returns the speed set with this name, or nullptr.
    SpeedSet* SpeedSet_Get(std::string_view name);
    // Returns the set the current state moves with (nullptr when the animal has none for it).
    SpeedSet* ActiveSpeedSet();
    // Returns the current gear, 1-based.
    int CurrentSpeedIndex() const { return speedIndex_; }
    // Sets the gear, clamped to 1 .. the number of gears of the largest set.
    void SetCurrentSpeedIndex(int index);
    bool Sprint() const { return sprint_; }
    // While sprinting the animal moves one gear above the current one (at the top gear: its Vertical + 1).
    void SetSprint(bool sprint) { sprint_ = sprint; }
    // Returns the speed in metres per second at full wish in the current state and gear.
    float CurrentSpeed();

    bool CanWalk() const { return canWalk_; }
    bool CanSwim() const { return canSwim_; }
    bool CanDive() const { return canDive_; }
    bool CanFly() const { return canFly_; }
    // Takes off (true) or lands (false); ignored by an animal without a "Fly" set or while dead.
    void SetFlying(bool flying);
    bool IsFlying() const { return flying_; }

    // Sets where the animal wants to go: a world direction whose length (up to 1) is the throttle.
    // Its height part is used only in the air and under water.
    void SetMovement(engine::Vector3 wish);
    engine::Vector3 MovementWish() const { return wish_; }
    void StopMoving() { wish_ = {}; }
    // Moves the animal to `position` at once (onto the ground when that lies under the ground), without
    // any velocity.
    void Teleport(engine::Vector3 position);
    // Turns the animal about the vertical to face `point` at once (kept to the constraint mask).
    void FaceTowards(engine::Vector3 point);

    // On the ground at the last step.
    bool Grounded() const { return grounded_; }
    // The velocity of the last step (metres per second).
    engine::Vector3 Velocity() const { return velocity_; }
    // Metres moved over the ground or through water since the animal was created.
    float DistanceTravelled() const { return travelled_; }

    // Returns the ground height under `p` (the active terrain, else the ground layers), if any.
    std::optional<float> GroundHeight(engine::Vector3 p) const;
    // Returns the water surface height at `p` when water lies above the ground there.
    std::optional<float> WaterLevel(engine::Vector3 p) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    struct Probe {
        // Water with no ground found under it counts as this deep (metres): deeper than anything.
        static constexpr float kBottomless = 1e6f;
        std::optional<float> ground;
        std::optional<float> water;
        float depth() const { return water && ground ? *water - *ground : (water ? kBottomless : 0.0f); }
    };
    // What one physics step sees of the world and decides, passed from one step of FixedUpdate to the next.
    struct MoveStep {
        float dt = 0;
        engine::Vector3 pos;
        Probe here;
        bool dead = false;
        // Water deeper than the wading depth is under the animal.
        bool deep = false;
        // The height a swimmer's origin keeps to (its own height when there is no water).
        float surface = 0;
        // Upward body speed an outside force added since the last step.
        float pushed = 0;
        int next = StateID::Idle;
        const SpeedSet* set = nullptr;
        const Speed* gear = nullptr;
        float speed = 0;
        int constraints = 0;
        engine::Quaternion rotation;
        engine::Vector3 horizontal;
        float vy = 0;
    };
    // The steps of FixedUpdate, in order.
    MoveStep senseStep(float dt);
    int chooseState(const MoveStep& s) const;
    void steer(MoveStep& s);
    float verticalSpeed(const MoveStep& s);
    void move(MoveStep& s);
    void updateAnimator(const MoveStep& s);
    // The vertical speed of each medium.
    float climbSpeed(const MoveStep& s) const;
    float flyVertical(const MoveStep& s) const;
    float swimVertical(const MoveStep& s) const;
    float underwaterVertical(const MoveStep& s) const;
    float fallVertical(const MoveStep& s);
    float deathVertical(const MoveStep& s) const;
    float groundVertical(const MoveStep& s) const;

    Probe probe(engine::Vector3 p) const;
    SpeedSet* setFor(int state);
    const Speed* gearOf(const SpeedSet* set) const;
    float speedOf(const SpeedSet* set) const;
    void setState(int state);
    void setTerrainContact(bool contact);
    void armTriggers(int index, bool armed);
    void endMode();
    engine::Vector3 bodyPosition() const;
    void placeBody(engine::Vector3 p);
    void applyMotion(engine::Vector3 velocity, engine::Quaternion rotation, float dt);
    bool allowedAt(const Probe& there) const;

    std::vector<engine::Ref<AttackTrigger>> triggers_;
    engine::Ref<Stats> stats_;
    engine::Vector3 wish_;
    engine::Vector3 velocity_;
    float verticalSpeed_ = 0;
    float travelled_ = 0;
    int state_ = StateID::Idle;
    int activeMode_ = 0;
    int activeAbility_ = 0;
    double modeStart_ = 0;
    Ability playing_;
    bool armed_ = false;
    int speedIndex_ = 1;
    bool sprint_ = false;
    bool flying_ = false;
    bool grounded_ = true;
    bool canWalk_ = false, canSwim_ = false, canDive_ = false, canFly_ = false;
};

}  // namespace animal
