/*
 * Ties the player's animal to the progression kept by PlayerPrefsKey. Awake publishes the
 * component through Instance and player and pushes health, speeds and attack into the animal;
 * Start then loads level and experience and fills the HUD. Experience flows from AddLevelExp into
 * AddLevel, which saves the level, pushes the attributes again and redraws. Revive restores the
 * animal directly, or through a delayed SetAnimalState for aquatic ones, and casts the revive
 * skill. The HUD, audio, spawning and analytics singletons are optional, each tested before use.
 */
#include "Script/Skill/Player.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Script/AI/SpawnManager.h"
#include "Script/LoadPlayer.h"
#include "Script/Analytics/AnalyticsManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/AudioManager.h"
#include "Script/Skill/PlayerSkills.h"
#include "Script/UI/GameSceneUI.h"
#include "Script/AI/CreatureStatsBase.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/util/Log.h"
#include "packages/quest/QuestJournal.h"

namespace game {
namespace {
// The speed sets each kind of animal moves with, in the order they are written.
std::vector<const char*> SpeedSetsOf(AnimalType type) {
    using Set = animal::SpeedSetName;
    // UpdatePlayerAttribute looks up each name returned here on the animal and logs an error for a
    // missing one, so a type should list only sets its animals carry. Land takes the default
    // branch.
    switch (type) {
        case AnimalType::Aquatic: return {Set::Swim, Set::Underwater};
        case AnimalType::Amphibians: return {Set::Ground, Set::Swim, Set::Underwater};
        case AnimalType::Fly: return {Set::Ground, Set::Fly, Set::Swim};
        default: return {Set::Ground};
    }
}
}  // namespace

void Player::Awake() {
    Instance = this;
    player = &sceneObject();
    // Can run before Start has loaded the level fields, because the pushed values come from
    // PlayerPrefsKey and not from CurrentLevel.
    UpdatePlayerAttribute();
    if (!playerSkin) playerSkin = sceneObject().GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
}

void Player::Start() {
    CurrentLevel = PlayerPrefsKey::PlayerLevel();
    CurrentExp = PlayerPrefsKey::PlayerCurrentExp();
    skillExperience = PlayerPrefsKey::PlayerSkillExp();
    UpdateMainUI();
}

void Player::UpdateMainUI() {
    GameSceneUI* hud = GameSceneUI::Instance.get();
    if (!hud) return;
    hud->UpdateData("Level", static_cast<float>(CurrentLevel), static_cast<float>(MaxLevel));
    // The bar shows the saved experience, not CurrentExp, so a change that has not been stored yet
    // does not appear here.
    hud->UpdateData("LevelExp", PlayerPrefsKey::PlayerCurrentExp(),
                    static_cast<float>(PlayerPrefsKey::PlayerLevelExp(CurrentLevel)));
    hud->UpdateData("Health", Health(), static_cast<float>(PlayerPrefsKey::MaxHealth()));
    hud->UpdateScripts("UISkillList");
}

void Player::SetJellyFish(bool value) {
    if (GameSceneUI::Instance) GameSceneUI::Instance->SetFishEffect(value);
}

void Player::UpdatePlayerAttribute() {
    if (animal::Stat* health = mStats ? mStats->Stat_Get(animal::kHealthStat) : nullptr) {
        // The maximum goes in first because the heal on the next line reads it back; in the other
        // order the animal would be filled only to its old maximum.
        health->SetMaxValue(static_cast<float>(PlayerPrefsKey::MaxHealth()));
        health->SetValue(health->MaxValue());
    } else {
        engine::Log::Error("Player: " + sceneObject().name() + " has no \"Health\" stat");
    }

    if (mAnimal) {
        const float speed = PlayerPrefsKey::MaxSpeed();
        for (const char* name : SpeedSetsOf(animalType)) {
            animal::SpeedSet* set = mAnimal->SpeedSet_Get(name);
            if (!set) {
                engine::Log::Error("Player: " + sceneObject().name() + " has no speed set \"" + name + "\"");
                continue;
            }
            // Each gear is one unit faster than the one before: a speed of 4 with three entries
            // gives 4, 5 and 6.
            for (std::size_t i = 0; i < set->Speeds.size(); ++i)
                set->Speeds[i].Vertical = speed + static_cast<float>(i);
        }
    } else {
        engine::Log::Error("Player: " + sceneObject().name() + " has no animal controller");
    }

    const float attack = PlayerPrefsKey::MaxAttack();
    if (attackVar) attackVar->Value = attack;
    if (doubleAttackVar) doubleAttackVar->Value = 2 * attack;
}

float Player::Health() const {
    if (!mStats) return 0;
    const animal::Stat* health = mStats->Stat_Get(animal::kHealthStat);
    return health ? health->Value() : 0.0f;
}

void Player::SetHomePostion() {
    if (player) homePostion = player->transform().position();
}

void Player::AddLevelExp(float value) {
    if (CurrentLevel >= MaxLevel) return;
    CurrentExp += value;
    const float need = PlayerPrefsKey::MaxExp();
    // One gain can cross several levels. With 250 points from zero and a need of 100 each time,
    // 150 remain after the first level and 50 after the second, where the nested call stops. The
    // call with 0 adds nothing and only repeats the test; at MaxLevel it returns at once, which
    // ends the recursion and leaves the surplus in CurrentExp.
    if (CurrentExp >= need) {
        CurrentExp -= need;
        AddLevel();
        AddLevelExp(0);
    }
    if (AnalyticsManager::Instance)
        AnalyticsManager::Instance->TrackEventProgression(analytics::ProgressionStatus::Complete, "Player",
                                                          "Level_" + std::to_string(CurrentLevel), "", 0);
    // Stored after any level-ups, so the saved value is the remainder. AddLevel has already
    // redrawn the HUD from the older saved experience, and the update below replaces that number.
    PlayerPrefsKey::SetPlayerCurrentExp(CurrentExp);
    if (GameSceneUI::Instance) GameSceneUI::Instance->UpdateData("LevelExp", CurrentExp, PlayerPrefsKey::MaxExp());
}

void Player::AddSkillExp(float value) {
    skillExperience += value;
    PlayerPrefsKey::SetPlayerSkillExp(skillExperience);
    if (GameSceneUI::Instance) GameSceneUI::Instance->UpdateScripts("UISkillList");
}

void Player::AddMana(float value) {
    CurrentMana = std::min(CurrentMana + value, 100.0f);
    if (GameSceneUI::Instance) GameSceneUI::Instance->UpdateData("Mana", CurrentMana, 100);
}

void Player::AddLevel() {
    // The inner max keeps the upper bound at 1 or more, since std::clamp needs a low bound that
    // does not exceed the high one.
    CurrentLevel = std::clamp(CurrentLevel + 1, 1, std::max(1, MaxLevel));
    // Saved ahead of UpdatePlayerAttribute, which takes its numbers from PlayerPrefsKey rather
    // than from this object.
    PlayerPrefsKey::SetPlayerLevel(CurrentLevel);
    CurrentMana = 100;
    UpdatePlayerAttribute();
    UpdateMainUI();
    if (SpawnManager::Instance && player)
        SpawnManager::Instance->SpawnEffect(player->transform().position(), "Effect/LevelUpEffect");
    if (AudioManager::main) AudioManager::main->PlaySound("LevelUp");
    if (SpawnManager::Instance) SpawnManager::Instance->SpawnTipsEffect("LevelUp");
}

// Aquatic animals set isHomePostion and leave everything else to SetAnimalState three seconds
// later. The others clear the flag and are restored within this call, with the controller enabled
// and forced to Idle before the skill is cast.
void Player::Revive() {
    if (animalType == AnimalType::Aquatic) {
        // The revive skill is cast once SetAnimalState has restored the animal: a cast that ends while
        // the animal is still dead is dropped, and the way home with it.
        PlayerPrefsKey::isHomePostion = true;
        Invoke(&Player::SetAnimalState, 3.0f);
        return;
    }
    if (mAnimal) {
        mAnimal->setEnabled(true);
        if (mAnimal->animator) mAnimal->animator->SetInteger("State", 0);
        mAnimal->State_Force(animal::StateID::Idle);
    }
    PlayerPrefsKey::isHomePostion = false;
    castReviveSkill();
    restoreHealthAndModes();
}

void Player::castReviveSkill() {
    // Index 3 needs at least four skills. With fewer, the cast is logged and skipped, while the
    // callers still restore the animal.
    if (!mSkill || static_cast<int>(mSkill->skills.size()) <= ReviveSkillIndex) {
        engine::Log::Error("Player: " + sceneObject().name() + " has no skill " + std::to_string(ReviveSkillIndex) +
                           " to cast on revive");
        return;
    }
    mSkill->StartCast(ReviveSkillIndex);
}

// Target of the delayed call in Revive, but also public: any call for an aquatic animal casts the
// revive skill, while other types are only restored.
void Player::SetAnimalState() {
    if (mAnimal) {
        mAnimal->setEnabled(true);
        if (mAnimal->animator) mAnimal->animator->SetInteger("State", 0);
        mAnimal->State_Force(animal::StateID::Idle);
    }
    restoreHealthAndModes();
    if (animalType == AnimalType::Aquatic) castReviveSkill();
}

// Shared by both ways of reviving. Each part is tested on its own, so a missing stat or controller
// does not stop the statistics from being reset.
void Player::restoreHealthAndModes() {
    if (mStats)
        if (animal::Stat* health = mStats->Stat_Get(animal::kHealthStat)) {
            health->SetActive(true);
            health->SetValue(health->MaxValue());
        }
    if (mAnimal)
        for (auto& mode : mAnimal->modes) mode.active = true;
    // The statistics count the animal as alive again, so it can be hurt and killed once more.
    if (auto* stats = sceneObject().GetComponent<CreatureStatsBase>()) stats->ResetStats();
}

void Player::ForceDeath() {
    engine::Log::Debug("ForceDeath");
    // Death comes only when DelayDeath runs, so CancelForceDeath has to be called within these
    // five seconds; both name the same method.
    Invoke(&Player::DelayDeath, 5.0f);
}

void Player::CancelForceDeath() { CancelInvoke(&Player::DelayDeath); }

void Player::DelayDeath() {
    engine::Log::Debug("DelayDeath");
    if (mAnimal) mAnimal->State_Force(animal::StateID::Death);
}

void Player::SetRush() {
    // The push follows the object's own up axis, so a tilted body is driven along its tilt and not
    // straight up in the world.
    if (rigid) rigid->AddForce(transform().up() * 100.0f, engine::ForceMode::Force);
}

void Player::SetHawl() {
    if (mAnimal) mAnimal->Mode_Activate(animal::ModeID::Action, 20);
}

void Player::SetSprayWater() {
    if (mAnimal) mAnimal->Mode_Activate(animal::ModeID::Action, 30);
}

void Player::SetDoubleAttack() {
    if (!mAnimal) return;
    if (mAnimal->animator) mAnimal->animator->SetTrigger("DoubleAttack");
    // The trigger above is set in either case, but an Attack1 that is already active is not
    // activated again.
    if (mAnimal->ActiveModeID() != animal::ModeID::Attack1) mAnimal->Mode_Activate(animal::ModeID::Attack1, 3);
}

void Player::SpeedChange(int index) {
    if (mAnimal) mAnimal->SetCurrentSpeedIndex(index);
}

void Player::SetAnimalSprint(bool value) {
    engine::Log::Debug(std::string("========SetAnimalSprint = ") + (value ? "True" : "False"));
    if (mAnimal) mAnimal->SetSprint(value);
}

void Player::SetPickMask(bool value) {
    if (mAnimal && mAnimal->animator) mAnimal->animator->SetBool("Pick", value);
}

void Player::SetFlyTrail(bool value) {
    // The Fly state is required for hiding as well as showing, so the call with false must come
    // while the animal is still flying.
    if (!mAnimal || mAnimal->ActiveStateID() != animal::StateID::Fly || !effectManager) return;
    if (value) {
        effectManager->PlayEffect(0);
        effectManager->PlayEffect(1);
    } else {
        effectManager->StopEffect(0);
        effectManager->StopEffect(1);
    }
}

void Player::ReloadPlayer() {
    // The quests are gathered before Destroy because the journal belongs to the object being
    // removed; the loader receives the list for the new animal. Without a journal the list is
    // empty and the reload still goes ahead.
    std::vector<engine::Ref<quest::Quest>> quests;
    auto* journal = sceneObject().GetComponent<quest::QuestJournal>();
    if (journal)
        for (quest::Quest* q : journal->quests()) quests.emplace_back(q);
    engine::Log::Info("==========quests = " + std::to_string(journal ? journal->count() : 0) +
                      "        quests1 = " + std::to_string(quests.size()));
    engine::Destroy(sceneObject());
    if (LoadPlayer::main) LoadPlayer::main->ReloadPlayer(quests);
    else engine::Log::Error("Player: no player loader in this scene to re-create the animal");
}

}  // namespace game
