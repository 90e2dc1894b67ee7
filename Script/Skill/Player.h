#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "packages/animal/Animal.h"
#include "packages/animal/EffectManager.h"
#include "packages/animal/ScriptableVariables.h"
#include "packages/animal/Stats.h"

namespace game {

class PlayerSkills;

// Which speed sets the player's animal has and how it revives.
enum class AnimalType { Land = 0, Aquatic = 1, Amphibians = 2, Fly = 3 };

// The player's animal as an RPG entity: pushes the saved progression (health, speeds, attack) into
// the animal controller, keeps level, experience, skill experience and mana of the running game,
// levels up, revives, and plays the animal's special actions.
class Player : public engine::Behaviour {
public:
    // The current player component and its object.
    static inline engine::Ref<Player> Instance;
    static inline engine::Ref<engine::SceneObject> player;

    // The body renderer (the first skinned mesh renderer below the object when unset).
    engine::Ref<engine::SkinnedMeshRenderer> playerSkin;
    // Where the animal was placed when the game scene loaded.
    engine::Vector3 homePostion;
    engine::Ref<animal::Animal> mAnimal;
    engine::Ref<animal::Stats> mStats;
    // The animal's skills; the revive casts skill ReviveSkillIndex (the teleport).
    engine::Ref<PlayerSkills> mSkill;
    static constexpr int ReviveSkillIndex = 3;
    // The shared damage values the animal's attack triggers read.
    engine::Ref<animal::FloatVar> attackVar;
    engine::Ref<animal::FloatVar> doubleAttackVar;
    AnimalType animalType = AnimalType::Land;
    bool CanJump = false;
    bool CanSprayWater = false;
    bool CanSetSpeed = false;
    engine::Ref<engine::Rigidbody> rigid;
    engine::Ref<animal::EffectManager> effectManager;
    float skillExperience = 0;
    int MaxLevel = 50;
    int CurrentLevel = 1;
    float CurrentExp = 0;
    float CurrentMana = 100;

    // Pushes maximum health (a full heal), the speeds and the attack values into the animal.
    void UpdatePlayerAttribute();
    // Returns the current value of the "Health" stat (0 without one).
    float Health() const;
    // Makes the current position the home position.
    void SetHomePostion();
    // Pushes level, experience, health and a skill-list refresh to the HUD (nothing without one).
    void UpdateMainUI();
    // Switches the HUD's jellyfish screen effect.
    void SetJellyFish(bool value);
    // Adds level experience, levelling up as often as it passes the level's need; nothing at the cap.
    void AddLevelExp(float value);
    // Adds skill experience and saves it.
    void AddSkillExp(float value);
    // Adds mana, up to 100.
    void AddMana(float value);
    // One level up: saved, mana refilled, attributes pushed (full heal), level-up effect, sound and tip.
    void AddLevel();
    // Brings a dead animal back: at once on land, after 3 s for an aquatic animal.
    void Revive();
    // Kills the animal in 5 s unless cancelled.
    void ForceDeath();
    void CancelForceDeath();
    void DelayDeath();
    // Pushes the animal up with its rigid body (nothing without one).
    void SetRush();
    void SetHawl();
    void SetSprayWater();
    void SetDoubleAttack();
    // Sets the animal's gear (1-based).
    void SpeedChange(int index);
    void SetAnimalSprint(bool value);
    void SetPickMask(bool value);
    // Shows (true) or hides the fly trail effects 0 and 1; only while flying.
    void SetFlyTrail(bool value);
    // Restores a dead animal: controller on, Idle, full health, every mode on.
    void SetAnimalState();
    // Re-creates the animal: this one is destroyed at the end of the frame and the scene's player loader
    // makes a new one now (it becomes Instance).
    void ReloadPlayer();

    void Awake() override;
    void Start() override;

private:
    void restoreHealthAndModes();
    void castReviveSkill();
};

}  // namespace game
