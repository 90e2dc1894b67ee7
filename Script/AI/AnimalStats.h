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
#include "packages/animal/AttackTrigger.h"
#include "packages/animal/HitTarget.h"
#include "packages/animal/Stats.h"

namespace game {

// A role tag; no behaviour of the game reads it.
enum class AnimalStateType { Player = 0, Enemy = 1, Companion = 2 };
// A creature's rolled rank: it scales the attack and picks the drop table.
enum class AnimalLevel { Normal = 0, Elite = 1, Boss = 2 };

// The statistics of the player's animal and of every wild creature: display name, rolled level and
// attack, health with its floating bar, the rewards a kill pays, and the culling that switches a
// creature off out of view and removes dead or long-hidden creatures far from the camera.
class AnimalStats : public engine::Behaviour, public animal::IHitTarget {
public:
    game::AnimalStateType AnimalStateType = game::AnimalStateType::Player;
    game::AnimalLevel AnimalLevel = game::AnimalLevel::Normal;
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
    engine::Ref<animal::AttackTrigger> aiAttack;
    float HealthMax = 100;
    float DefaultAttack = 0;
    float SkillExperience = 100;
    float LevelExperience = 100;
    int Coins = 5;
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
    float defaultLookRadius = 0;
    float defaultDistanceRadius = 0;
    bool IsVisible = true;
    bool IsDead = false;
    bool IsActive = true;
    bool isFind = false;

    // Distance from the main camera at which a dead or long-hidden creature is removed.
    static constexpr float kRemoveDistance = 200.0f;

    // Restores a creature taken again from a pool: full health, alive, target cleared, brain on.
    void ResetStats();
    // Applies one hit; a hit that empties the health kills. Nothing once dead.
    void Damage(float value) override;
    // Death handling: the player's starts the revive flow; a creature's pays the player.
    void OnAnimalDeath();
    // Mirrors the "Health" stat onto the floating display.
    void OnHealthChange();
    // Hides the floating display.
    void HideHealthBar();
    // Returns the creature to where it came from: the spawner's pool when it was spawned, else it is
    // destroyed; nothing for the player.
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

private:
    void showName();
    void showHealth();
    void setOtherScriptsEnabled(bool enabled);
    engine::Transform* displayTransform() const;
    // The player's animal never becomes IsDead; this keeps a dead player from dying again on every
    // later hit until it is reset.
    bool playerDeathHandled_ = false;
};

}  // namespace game
