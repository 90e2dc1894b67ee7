#pragma once
#include <string>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "packages/animal/AIBrain.h"
#include "packages/animal/AIControl.h"
#include "packages/animal/Animal.h"
#include "packages/animal/Stats.h"

namespace game {

class GroupState;

// A role tag; no behaviour of the game reads it.
enum class AnimalStateType { Player = 0, Enemy = 1, Companion = 2 };

// What the creature statistics components share: display name, health with its floating bar, the
// rewards a kill pays, and the culling that switches a creature off out of view and removes dead or
// long-hidden creatures far from the camera. AnimalStats and its older form AnimalStatsTest differ
// only through the hooks at the end.
class CreatureStatsBase : public engine::Behaviour {
public:
    game::AnimalStateType AnimalStateType = game::AnimalStateType::Player;
    bool isPlayer = false;
    // False on fish: a reset then plays the animator state "swim".
    bool isAnimal = false;
    std::string CreatureName = "Animal";
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Rigidbody> rigid;
    // The steering agent of a flock, switched off at death.
    engine::Ref<engine::Behaviour> agend;
    engine::Ref<animal::Animal> mAnimal;
    engine::Ref<animal::AIControl> aiControl;
    engine::Ref<animal::AIBrain> aiBrain;
    engine::Ref<animal::Stats> Stats;
    float HealthMax = 100;
    // What a kill pays the player: skill experience as is, level experience and coins by kKillRewardFactor.
    float SkillExperience = 100;
    float LevelExperience = 100;
    int Coins = 5;

    // A kill pays half as much again as the creature's listed level experience and coins.
    static constexpr float kKillRewardFactor = 1.5f;
    // Returns the level experience a kill gives (and the experience popup shows).
    float KillLevelExperience() const { return LevelExperience * kKillRewardFactor; }
    // Returns the coins a kill pays: the factor applied, rounded to the nearest, halves to even (5 pays 8).
    int KillCoins() const;
    float currentHealth = 0;
    engine::Ref<animal::Stat> HealthStat;
    float OldValue = 0;
    // The floating name and health display above the creature.
    engine::Ref<engine::SceneObject> AnimalUITran;
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Text> healthText;
    engine::Ref<engine::Slider> healthSlider;
    bool IsSpawned = false;
    bool IsAutoHide = false;
    // Game time of the last activation or deactivation.
    float AutoHideTime = 0;
    // Its visibility drives the culling.
    engine::Ref<engine::Renderer> skinRender;
    float hideTime = 20;
    // The fish school it belongs to (set by the school): its despawn goes back to the school.
    engine::Ref<GroupState> groupStat;
    bool IsVisible = true;
    bool IsDead = false;
    bool IsActive = true;
    bool isFind = false;

    // Restores a creature taken again from a pool: full health, alive, target cleared, brain on.
    void ResetStats();
    // Applies one hit; a hit that empties the health kills. Nothing once dead.
    void Damage(float value);
    // Death handling: the player's starts the revive flow; a creature's pays the player.
    void OnAnimalDeath();
    // Mirrors the "Health" stat onto the floating display.
    void OnHealthChange();
    // The player's animal moves between land and water: the HUD shows the matching attack button.
    void SetSwimAttackActive(bool value);
    // Offers the player a revive (invoked 2 s after the player's death).
    void RevivePlayer();
    // Hides the floating display.
    void HideHealthBar();
    // Returns the creature to where it came from: the spawner's pool when it was spawned, else its fish
    // school, else it is destroyed; nothing for the player.
    void RemovePlayer();
    // The quest trigger: only the first call counts.
    void QusetTrigger();
    // The eat action: the target is removed after 1 s and forgotten.
    void AIEat();
    // Logging hooks for content events.
    void OnAirAboveBegin();
    void OnMovementDetected(bool value);
    void DebugString(std::string_view str);

    void Awake() override;
    void FixedUpdate() override;

protected:
    // Creation, after the health stat is found: the current form rolls the level and the attack.
    virtual void OnCreated() {}
    // The text of the name label.
    virtual std::string DisplayName() const { return CreatureName; }
    // The player's death, before the revive flow.
    virtual void OnPlayerDeath() {}
    // A creature's death, after its rewards were paid: the item drop of its rank.
    virtual void OnDropLoot() {}
    // A creature's death, after the kill counters were raised to `totalKills`.
    virtual void OnKillCounted(int totalKills) { (void)totalKills; }
    // Whether a creature's reset sets the health stat's maximum to HealthMax.
    virtual bool ResetSetsHealthMaximum() const { return false; }
    // Whether a reset plays "swim" (the current form: only on fish).
    virtual bool ResetPlaysSwim() const { return static_cast<bool>(animator); }
    // Whether switching off out of view restarts the hide time.
    virtual bool HidingRestartsHideTime() const { return false; }
    // Distance from the main camera at which a dead or long-hidden creature is removed.
    virtual float RemoveDistance() const { return 100.0f; }

private:
    void showHealth();
    void setOtherScriptsEnabled(bool enabled);
    engine::Transform* displayTransform() const;
    // The player's animal never becomes IsDead; this keeps a dead player from dying again on every
    // later hit until it is reset.
    bool playerDeathHandled_ = false;
};

}  // namespace game
