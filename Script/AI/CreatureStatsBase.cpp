/*
 * Runs a creature's life from spawn to removal: health and its display, death with its rewards,
 * and culling out of the camera's view. Health has two sources: the animal package's stat, whose
 * changes OnHealthChange copies to the display, and currentHealth, which Damage lowers itself. A
 * lethal hit in Damage leads to OnAnimalDeath, which pays the player, reports to quests and sets
 * IsDead. FixedUpdate then removes the body through RemovePlayer once it is out of view and far
 * away. ResetStats undoes death for a reused creature. Awake must run first, because it finds the
 * health stat.
 */
#include "Script/AI/CreatureStatsBase.h"

#include <cmath>
#include <limits>
#include <string>

#include "Script/Analytics/AnalyticsManager.h"
#include "Script/AI/SpawnManager.h"
#include "Script/Controller/GroupState.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Quest/SaveQuest.h"
#include "Script/Skill/Player.h"
#include "Script/UI/GameSceneUI.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"
#include "engine/util/Random.h"
#include "packages/analytics/Sdk.h"
#include "packages/hudnav/HUDNavigation.h"
#include "packages/quest/QuestMessageEvents.h"

namespace game {
namespace {
// Quest progress: the message goes first, so the counters have moved when the saver looks.
void ShowMissionEffect() {
    if (SaveQuest::Instance) SaveQuest::Instance->ShowMissionEffect();
}

// Stops at the largest int, because adding one there would overflow, which is undefined behaviour
// in C++.
int SaturatingIncrement(int v) { return v == std::numeric_limits<int>::max() ? v : v + 1; }

// Engine components (renderers, colliders, bodies, animators, sources) are not the object's scripts:
// switching them off would hide the creature for good or drop it out of physics.
bool IsScript(const engine::Behaviour& b) { return !b.isEngineComponent(); }
}  // namespace

void CreatureStatsBase::Awake() {
    currentHealth = HealthMax;
    if (!mAnimal) mAnimal = sceneObject().GetComponent<animal::Animal>();
    if (mAnimal) {
        if (!Stats) Stats = sceneObject().GetComponent<animal::Stats>();
        HealthStat = Stats ? Stats->Stat_Get(animal::kHealthStat) : nullptr;
        OnCreated();
        // Read after OnCreated, so a maximum changed by that hook is already in the baseline
        // OnHealthChange compares with.
        if (HealthStat) OldValue = HealthStat->MaxValue();
    }
    if (!isPlayer && !skinRender)
        engine::Log::Error(sceneObject().name() + " has no skinRender; it counts as never in view");
    if (NameText) NameText->text = DisplayName();
    showHealth();
    // Replaces the declared default. The random spread keeps creatures hidden at the same moment
    // from all expiring together.
    hideTime = engine::Random::Range(30.0f, 60.0f);
}

void CreatureStatsBase::showHealth() {
    // When the animal stat exists it is shown, and currentHealth is used only without it.
    if (mAnimal && HealthStat) {
        if (healthText)
            healthText->text =
                engine::FloatToString(HealthStat->Value()) + "/" + engine::FloatToString(HealthStat->MaxValue());
        return;
    }
    if (healthText) healthText->text = engine::FloatToString(currentHealth) + "/" + engine::FloatToString(HealthMax);
    if (healthSlider) healthSlider->setValue(currentHealth / HealthMax);
}

// Lowers currentHealth and leaves the animal stat alone. A hit that leaves exactly 0 kills: 30
// health and a hit of 30 take the death branch. The blood number appears only for hits the
// creature survives.
void CreatureStatsBase::Damage(float value) {
    // Creatures are guarded by IsDead, which OnAnimalDeath sets, and the player by
    // playerDeathHandled_. Without these checks each later hit would run the death handling and
    // pay out again.
    if (IsDead || playerDeathHandled_) return;
    if (currentHealth - value > 0) {
        if (SpawnManager::Instance) SpawnManager::Instance->SpawnBloodUIEffect(value, displayTransform(), isPlayer);
        currentHealth -= value;
    } else {
        currentHealth = 0;
        if (animator) animator->SetTrigger("Death");
        if (rigid) rigid->setUseGravity(true);
        if (agend) agend->setEnabled(false);
        // The corpse must not walk on: stop its AI (a reset switches the brain on again).
        if (aiControl) aiControl->Stop();
        if (aiBrain) aiBrain->setEnabled(false);
        if (isPlayer) playerDeathHandled_ = true;
        OnAnimalDeath();
    }
    if (healthText) healthText->text = engine::FloatToString(currentHealth) + "/" + engine::FloatToString(HealthMax);
    if (healthSlider) healthSlider->setValue(currentHealth / HealthMax);
}

// The player's branch returns early, so it earns nothing and IsDead stays false. For a creature
// the order matters to the hooks: loot follows the payment, and OnKillCounted runs after the new
// totals are stored.
void CreatureStatsBase::OnAnimalDeath() {
    if (isPlayer) {
        OnPlayerDeath();
        Invoke(&CreatureStatsBase::RevivePlayer, 2.0f);
        return;
    }
    if (Player::Instance) {
        Player::Instance->AddLevelExp(KillLevelExperience());
        Player::Instance->AddSkillExp(SkillExperience);
    }
    const int coins = KillCoins();
    PlayerPrefsKey::AddGameCoins(coins);
    if (AnalyticsManager::Instance && AnalyticsManager::Instance->isInitialized)
        analytics::Sdk::SendResource(analytics::ResourceFlowType::Source, "Gold", static_cast<float>(coins), "Reward",
                                     "AnimalDeath");
    engine::Log::Debug("*******************SpawnXPUIEffect**********************");
    if (SpawnManager::Instance) SpawnManager::Instance->SpawnXPUIEffect(KillLevelExperience());
    OnDropLoot();

    if (auto* events = sceneObject().GetComponent<quest::QuestMessageEvents>(); events && !events->messages.empty()) {
        events->SendMessages();
        ShowMissionEffect();
    }

    PlayerPrefsKey::SetCreatureKills(CreatureName, SaturatingIncrement(PlayerPrefsKey::CreatureKills(CreatureName)));
    const int total = SaturatingIncrement(PlayerPrefsKey::KillEnemy());
    PlayerPrefsKey::SetKillEnemy(total);
    OnKillCounted(total);

    // The delay leaves the bar on screen for a moment after the kill; ResetStats shows it again
    // for a reused creature.
    Invoke(&CreatureStatsBase::HideHealthBar, 1.2f);
    hudnav::HUDNavigationElement::ShowMarkerOf(sceneObject(), false);
    IsDead = true;
}

// Halves go to the even neighbour, so rounding can go either way: 5 coins give 7.5 and pay 8,
// while 3 coins give 4.5 and pay 4.
int CreatureStatsBase::KillCoins() const { return engine::RoundHalfEven(static_cast<float>(Coins) * kKillRewardFactor); }

// Finds the change by comparing the stat with OldValue, so repeated calls with an unchanged value
// do nothing.
void CreatureStatsBase::OnHealthChange() {
    if (!HealthStat) return;
    const float value = HealthStat->Value();
    const float change = value - OldValue;
    if (change == 0) return;
    // The player gets a number only for changes above 1, so slow drains and recovery stay silent.
    // Going from 80 to 79.5 shows none but still moves the bar, and because OldValue follows each
    // time, small changes never add up to a number.
    if (SpawnManager::Instance && (!isPlayer || std::fabs(change) > 1))
        SpawnManager::Instance->SpawnBloodUIEffect(change, displayTransform(), isPlayer);
    OldValue = value;
    const float max = HealthStat->MaxValue();
    if (healthText) healthText->text = engine::FloatToString(value) + "/" + engine::FloatToString(max);
    // A maximum of 0 would divide by zero, so the bar is shown empty instead.
    if (healthSlider) healthSlider->setValue(max > 0 ? value / max : 0.0f);
    if (isPlayer && GameSceneUI::Instance) GameSceneUI::Instance->UpdateData("Health", value, max);
}

void CreatureStatsBase::SetSwimAttackActive(bool value) {
    if (GameSceneUI::Instance) GameSceneUI::Instance->SetSwimAttackBtn(value);
}

void CreatureStatsBase::RevivePlayer() {
    if (GameSceneUI::Instance) GameSceneUI::Instance->ShowRevivePanel();
}

void CreatureStatsBase::HideHealthBar() {
    if (AnimalUITran) AnimalUITran->SetActive(false);
}

void CreatureStatsBase::RemovePlayer() {
    if (isPlayer) return;
    // A spawned creature falls through to its school or to destruction when no SpawnManager
    // exists.
    if (IsSpawned && SpawnManager::Instance) {
        SpawnManager::Instance->DespawnCall(&transform());
        return;
    }
    if (groupStat) {
        groupStat->DespawnCall(&transform());
        return;
    }
    engine::Destroy(sceneObject());
}

// Null for a creature without a floating display.
engine::Transform* CreatureStatsBase::displayTransform() const { return AnimalUITran ? &AnimalUITran->transform() : nullptr; }

// Refills both health sources. In the stat branch the maximum is set before it is read, since the
// baseline and the refill both come from it.
void CreatureStatsBase::ResetStats() {
    if (mAnimal) {
        if (HealthStat) {
            if (!isPlayer && ResetSetsHealthMaximum()) HealthStat->SetMaxValue(HealthMax);
            // Set before the refill, so an OnHealthChange that follows sees no difference and
            // shows no number for the healing.
            OldValue = HealthStat->MaxValue();
            HealthStat->SetActive(true);
            HealthStat->SetValue(HealthStat->MaxValue());
        }
        if (aiControl) aiControl->ClearTarget();
        if (aiBrain) aiBrain->setEnabled(true);
    }
    currentHealth = HealthMax;
    // A reused creature keeps its label and its bar (and the damage numbers shown under it).
    if (NameText) NameText->text = DisplayName();
    if (AnimalUITran) AnimalUITran->SetActive(true);
    showHealth();
    IsDead = false;
    playerDeathHandled_ = false;
    if (ResetPlaysSwim() && animator) animator->Play("swim");
}

void CreatureStatsBase::setOtherScriptsEnabled(bool enabled) {
    // This component is left on, because its FixedUpdate is what notices the creature coming back
    // into view and wakes the others.
    for (auto* b : sceneObject().GetComponents<engine::Behaviour>())
        if (b != this && IsScript(*b)) b->setEnabled(enabled);
}

// A creature in view is woken if needed and is never removed, not even when dead. Out of view, it
// is first switched off and then tested for removal.
void CreatureStatsBase::FixedUpdate() {
    if (isPlayer) return;
    const float now = engine::Time::time();
    // Nothing draws a creature without a renderer: it is out of view, and so still switched off and
    // handed back by the distance rule.
    IsVisible = skinRender && skinRender->isVisible();
    if (IsVisible) {
        if (!IsActive && !IsDead) {
            IsActive = true;
            AutoHideTime = now;
            setOtherScriptsEnabled(true);
        }
        return;
    }
    // A creature with a target keeps running unseen, so a chase does not freeze off screen. One
    // without an aiControl is not switched off at all.
    if (IsActive && !IsDead && aiControl && !aiControl->Target()) {
        IsActive = false;
        if (HidingRestartsHideTime()) AutoHideTime = now;
        setOtherScriptsEnabled(false);
    }
    // With hideTime 40 and AutoHideTime 100, a living creature marked IsAutoHide qualifies from
    // time 140; a dead one qualifies at once.
    if ((IsAutoHide && !IsDead && now - AutoHideTime >= hideTime) || IsDead) {
        engine::Camera* cam = engine::Camera::main();
        // Without a main camera the distance is unknown, so the creature stays and is tested again
        // on the next step.
        if (cam && engine::Vector3::Distance(cam->transform().position(), transform().position()) >= RemoveDistance())
            RemovePlayer();
    }
}

void CreatureStatsBase::QusetTrigger() {
    if (isFind) return;
    // Set before the lookup, so a first call that finds no messages uses up the trigger too.
    // ResetStats does not clear it, so a reused creature does not send again.
    isFind = true;
    engine::SceneObject* trigger = sceneObject().FindChild("- Extras -/QuestTrigger");
    auto* events = trigger ? trigger->GetComponent<quest::QuestMessageEvents>() : nullptr;
    if (!events || events->messages.empty()) return;
    events->SendMessages();
    ShowMissionEffect();
}

void CreatureStatsBase::AIEat() {
    if (!aiControl || !aiControl->Target()) return;
    engine::SceneObject* target = aiControl->Target();
    // The eaten creature's messages sit below it (its root's list is the one its death sends).
    quest::QuestMessageEvents* events = nullptr;
    for (auto& child : target->children())
        if ((events = child->GetComponentInChildren<quest::QuestMessageEvents>(true))) break;
    // Index 1 is the second message, so the list needs at least two entries.
    if (events && events->messages.size() >= 2) {
        events->SendMessage(1);
        ShowMissionEffect();
    }
    // A pooled creature goes back to its pool; destroying it would leave the spawner counting it.
    auto* stats = target->GetComponent<CreatureStatsBase>();
    if (stats && stats->IsSpawned) stats->Invoke(&CreatureStatsBase::RemovePlayer, 1.0f);
    else engine::Destroy(*target, 1.0f);
    // The eater forgets the target at once, while the removal is still a second away, so it does
    // not hold on to an object about to disappear.
    aiControl->ClearTarget();
}

void CreatureStatsBase::OnAirAboveBegin() { engine::Log::Debug("----OnAirAboveBegin------"); }

void CreatureStatsBase::OnMovementDetected(bool value) {
    engine::Log::Debug(std::string("----OnMovementDetected------") + (value ? "True" : "False"));
}

void CreatureStatsBase::DebugString(std::string_view str) { engine::Log::Debug("---------" + std::string(str)); }

}  // namespace game
