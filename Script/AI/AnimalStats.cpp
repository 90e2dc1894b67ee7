/*
 * Supplies the animal-specific parts of the shared creature statistics. OnCreated rolls a rank for
 * a creature that is not the player and scales its attack by player level and rank; the stored
 * rank later selects the loot in OnDropLoot. The other hooks provide the label text and report the
 * player's death and kills as design events.
 */
#include "Script/AI/AnimalStats.h"

#include <cmath>
#include <string>

#include "Script/Analytics/AnalyticsManager.h"
#include "Script/Items/ItemDropSystem.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/UI/UiShortcuts.h"
#include "engine/util/Random.h"
#include "packages/loc/Localization.h"

namespace game {
void AnimalStats::OnCreated() {
    if (isPlayer) return;
    const float r = engine::Random::Range(0.0f, 100.0f);
    AnimalLevel = r < 70 ? game::AnimalLevel::Normal : (r < 90 ? game::AnimalLevel::Elite : game::AnimalLevel::Boss);
    // Single precision, one rounding per operation, as the rewards tables were tuned with.
    const float levelPart = static_cast<float>(PlayerPrefsKey::PlayerLevel()) * 0.03f;
    const float factor = 1.0f + levelPart;
    float attack = DefaultAttack * factor;
    if (AnimalLevel == game::AnimalLevel::Elite) attack = attack * 1.5f;
    else if (AnimalLevel == game::AnimalLevel::Boss) attack = attack * engine::Random::Range(2.0f, 3.0f);
    // Rounding up comes last, after the rank multiplier: DefaultAttack 10 at player level 10 gives
    // 10 * 1.3 = 13, and an elite's 13 * 1.5 = 19.5 becomes 20.
    attack = std::ceil(attack);
    if (aiAttack) aiAttack->SetDamageValue(attack);
    if (HealthStat) HealthStat->SetMaxValue(HealthMax);
}

std::string AnimalStats::DisplayName() const {
    std::string name;
    // Falls back to the untranslated name when the lookup returns false.
    return loc::Localization::GetTranslation("Animal_" + CreatureName, name) ? name : CreatureName;
}

void AnimalStats::OnPlayerDeath() { TrackDesign("Player:Death"); }

void AnimalStats::OnDropLoot() {
    if (ItemDropSystem::Instance)
        ItemDropSystem::Instance->HandleEnemyDrop(static_cast<int>(AnimalLevel), transform().position());
}

void AnimalStats::OnKillCounted(int totalKills) {
    TrackDesign("enemy:TotalDeathNum:" + std::to_string(totalKills));
    TrackDesign("enemy:death:" + CreatureName);
}

}  // namespace game
