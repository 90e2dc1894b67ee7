#pragma once

#include <string>
#include "Script/AI/CreatureStatsBase.h"
#include "packages/animal/AttackTrigger.h"
#include "packages/animal/HitTarget.h"

namespace game {

// A creature's rolled rank: it scales the attack and picks the drop table.
enum class AnimalLevel { Normal = 0, Elite = 1, Boss = 2 };

// The statistics of the player's animal and of every wild creature. On creation a creature rolls its
// level (normal, elite, boss) and scales its attack; its name label is translated; its death sends
// design events. The attack triggers of the animal controller strike it through IHitTarget.
class AnimalStats : public CreatureStatsBase, public animal::IHitTarget {
public:
    game::AnimalLevel AnimalLevel = game::AnimalLevel::Normal;
    engine::Ref<animal::AttackTrigger> aiAttack;
    float DefaultAttack = 0;
    float defaultLookRadius = 0;
    float defaultDistanceRadius = 0;

    // Distance from the main camera at which a dead or long-hidden creature is removed.
    static constexpr float kRemoveDistance = 200.0f;

    void Damage(float value) override { CreatureStatsBase::Damage(value); }

protected:
    void OnCreated() override;
    std::string DisplayName() const override;
    void OnPlayerDeath() override;
    void OnDropLoot() override;
    void OnKillCounted(int totalKills) override;
    bool ResetSetsHealthMaximum() const override { return true; }
    bool ResetPlaysSwim() const override { return !isAnimal && animator; }
    bool HidingRestartsHideTime() const override { return true; }
    float RemoveDistance() const override { return kRemoveDistance; }
};

}  // namespace game
