#pragma once
#include <string>
#include <string_view>

#include "Script/AI/AnimalStats.h"

namespace game {

// The older form of AnimalStats that some scenes still hold: no level roll or attack scaling, labels
// that show the creature's name untranslated, no design events or drops on death, a despawn distance
// of 100 and hiding out of view that does not restart the hide time. Its labels are plain texts.
class AnimalStatsTest : public engine::Behaviour {
public:
    game::AnimalStateType AnimalStateType = game::AnimalStateType::Player;
    bool isPlayer = false;
    bool isAnimal = false;
    std::string CreatureName = "Animal";
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Rigidbody> rigid;
    engine::Ref<engine::Behaviour> agend;
    engine::Ref<animal::Animal> mAnimal;
    engine::Ref<animal::AIControl> aiControl;
    engine::Ref<animal::AIBrain> aiBrain;
    engine::Ref<animal::Stats> Stats;
    float HealthMax = 100;
    float SkillExperience = 100;
    float LevelExperience = 100;
    int Coins = 5;
    float currentHealth = 0;
    engine::Ref<animal::Stat> HealthStat;
    float OldValue = 0;
    engine::Ref<engine::SceneObject> AnimalUITran;
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Text> healthText;
    engine::Ref<engine::Slider> healthSlider;
    bool IsSpawned = false;
    bool IsAutoHide = false;
    float AutoHideTime = 0;
    engine::Ref<engine::Renderer> skinRender;
    float hideTime = 20;
    bool IsVisible = true;
    bool IsDead = false;
    bool IsActive = true;
    bool isFind = false;

    static constexpr float kRemoveDistance = 100.0f;

    void ResetStats();
    void Damage(float value);
    void OnAnimalDeath();
    void OnHealthChange();
    void HideHealthBar();
    void RemovePlayer();
    void QusetTrigger();
    void AIEat();
    void OnAirAboveBegin();
    void OnMovementDetected(bool value);
    void DebugString(std::string_view str);

    void Awake() override;
    void FixedUpdate() override;

private:
    void showHealth();
    void setOtherScriptsEnabled(bool enabled);
    engine::Transform* displayTransform() const;
    bool playerDeathHandled_ = false;
};

}  // namespace game
