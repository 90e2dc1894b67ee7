/*
 * Turns a kill, a quest or a reward into at most one item record put into the player's inventory.
 * Kills and quests go from a table name through a luck-scaled chance roll and a weighted pick to a
 * record made by ItemManager; video and daily rewards skip the tables and choose their item
 * directly. Both routes meet in storeDrop, which fills the bag first and only then shows the tip
 * and raises OnItemDropped. The built-in tables are available once Awake has copied them into
 * dropTables.
 */
#include "Script/Items/ItemDropSystem.h"

#include <algorithm>

#include "Script/AI/SpawnManager.h"
#include "Script/Items/EnhancedInventory.h"
#include "Script/Items/ItemManager.h"
#include "Script/Skill/AudioManager.h"
#include "Script/Skill/Player.h"
#include "engine/core/Runtime.h"
#include "engine/util/Format.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"

namespace game {

// Rates are weights and need not add up to 1: those of Boss sum to 1.4, which gives item 1003 a
// share of 0.4 / 1.4, about 29%. The list is built once, on first use; Awake copies it, so tables
// added or removed at run time leave it unchanged.
const std::vector<DropTable>& ItemDropSystem::BuiltInTables() {
    static const std::vector<DropTable> tables = {
        {.tableName = "NormalEnemy",
         .dropChance = 0.3f,
         .dropEntries = {{.itemId = 1001, .dropRate = 0.4f, .minQuantity = 1, .maxQuantity = 2},
                         {.itemId = 1011, .dropRate = 0.3f, .minQuantity = 1, .maxQuantity = 1},
                         {.itemId = 1021, .dropRate = 0.2f, .minQuantity = 1, .maxQuantity = 3},
                         {.itemId = 4001, .dropRate = 0.1f, .minQuantity = 1, .maxQuantity = 2}}},
        {.tableName = "EliteEnemy",
         .dropChance = 0.6f,
         .dropEntries = {{.itemId = 1002, .dropRate = 0.3f, .minQuantity = 1, .maxQuantity = 2},
                         {.itemId = 1012, .dropRate = 0.25f, .minQuantity = 1, .maxQuantity = 1},
                         {.itemId = 2003, .dropRate = 0.15f, .minQuantity = 1, .maxQuantity = 1},
                         {.itemId = 4002, .dropRate = 0.2f, .minQuantity = 1, .maxQuantity = 2},
                         {.itemId = 3001, .dropRate = 0.1f, .minQuantity = 1, .maxQuantity = 1}}},
        {.tableName = "Boss",
         .dropChance = 1.0f,
         .dropEntries = {{.itemId = 1003, .dropRate = 0.4f, .minQuantity = 1, .maxQuantity = 3},
                         {.itemId = 1013, .dropRate = 0.3f, .minQuantity = 1, .maxQuantity = 2},
                         {.itemId = 2001, .dropRate = 0.2f, .minQuantity = 1, .maxQuantity = 1},
                         {.itemId = 2002, .dropRate = 0.2f, .minQuantity = 1, .maxQuantity = 1},
                         {.itemId = 4003, .dropRate = 0.15f, .minQuantity = 1, .maxQuantity = 2},
                         {.itemId = 3002, .dropRate = 0.1f, .minQuantity = 1, .maxQuantity = 1},
                         {.itemId = 3003, .dropRate = 0.05f, .minQuantity = 1, .maxQuantity = 1}}},
        {.tableName = "QuestReward",
         .dropChance = 1.0f,
         .dropEntries = {{.itemId = 1001, .dropRate = 0.3f, .minQuantity = 2, .maxQuantity = 5},
                         {.itemId = 1011, .dropRate = 0.25f, .minQuantity = 1, .maxQuantity = 3},
                         {.itemId = 2001, .dropRate = 0.1f, .minQuantity = 1, .maxQuantity = 1},
                         {.itemId = 2002, .dropRate = 0.1f, .minQuantity = 1, .maxQuantity = 1},
                         {.itemId = 4001, .dropRate = 0.25f, .minQuantity = 3, .maxQuantity = 8}}},
    };
    return tables;
}

void ItemDropSystem::Awake() {
    if (Instance) {
        engine::Destroy(sceneObject());
        return;
    }
    Instance = this;
    engine::KeepAcrossLoads(sceneObject());
    dropTables = BuiltInTables();
}

void ItemDropSystem::OnDestroy() {
    // A duplicate destroyed by Awake ends up here too; the comparison keeps it from clearing the
    // live instance.
    if (Instance == this) Instance = nullptr;
}

std::string ItemDropSystem::GetDropTableName(int animalLevel) {
    switch (animalLevel) {
        case 1: return "EliteEnemy";
        case 2: return "Boss";
        default: return "NormalEnemy";
    }
}

void ItemDropSystem::HandleEnemyDrop(int animalLevel, engine::Vector3 dropPosition) {
    ProcessDrop(GetDropTableName(animalLevel), dropPosition);
}

void ItemDropSystem::ProcessQuestReward(engine::Vector3 position) { ProcessDrop("QuestReward", position); }

// At level 10 the default fields give 1.0 + 0.01 x 10 + 0.5 = 1.6.
float ItemDropSystem::CalculateLuckModifier() const {
    float luck = baseLuckModifier;
    if (Player::Instance) luck += playerLevelBonus * static_cast<float>(Player::Instance->CurrentLevel);
    return luck + luckBonus;
}

void ItemDropSystem::ProcessDrop(const std::string& dropTableName, engine::Vector3 dropPosition) {
    const DropTable* table = GetDropTable(dropTableName);
    if (!table) {
        engine::Log::Warning("未找到掉落表: " + dropTableName);
        return;
    }
    const float luck = CalculateLuckModifier();
    // At luck 1.6 NormalEnemy yields something when the roll is at most 1.6 x 0.3 = 0.48. The
    // product is not capped: for Boss it is 1.6, above any roll between 0 and 1.
    if (engine::Random::value() > luck * table->dropChance) return;
    // The table is not read after the roll, so an OnItemDropped listener may change dropTables.
    // The record dies with this statement; a listener that wants to keep it has to copy it.
    if (auto item = RollDropTable(*table, luck)) CreateDroppedItem(item.get(), dropPosition);
}

std::unique_ptr<GameItem> ItemDropSystem::RollDropTable(const DropTable& table, float luck) const {
    if (table.dropEntries.empty()) return nullptr;
    float total = 0;
    // Luck scales each weight and the total alike, so a positive luck cancels out and leaves the
    // odds between entries unchanged; it matters only in the chance roll of ProcessDrop.
    for (const auto& entry : table.dropEntries) total += entry.dropRate * luck;
    const float r = engine::Random::Range(0.0f, total);
    if (!ItemManager::Instance) return nullptr;
    float running = 0;
    // Walks the running sum until it reaches r. NormalEnemy at luck 1.5 has the bounds 0.6, 1.05,
    // 1.35 and 1.5, so r = 1.0 passes the first entry and picks the second, item 1011.
    for (const auto& entry : table.dropEntries) {
        running += entry.dropRate * luck;
        if (r > running) continue;
        // Bounds entered the wrong way round still work: 3 and 1 become 1 to 3, drawn as Range(1,
        // 4).
        const int lo = std::min(entry.minQuantity, entry.maxQuantity);
        const int hi = std::max(entry.minQuantity, entry.maxQuantity);
        // The range includes its upper end.
        const int quantity = engine::Random::Range(lo, hi + 1);
        return ItemManager::Instance->CreateItemInstance(entry.itemId, quantity);
    }
    return nullptr;
}

bool ItemDropSystem::storeDrop(const GameItem& item, engine::Vector3 position, bool withSoundAndLog) {
    // Callers must have checked EnhancedInventory::Instance. One stored unit is enough for a drop:
    // with 2 of 5 units stored the log line says 2, while listeners receive the record with its
    // rolled quantity of 5.
    const int added = EnhancedInventory::Instance->AddItem(&item, item.quantity);
    if (added < 1) {
        engine::Log::Info("背包已满，无法拾取道具");
        return false;
    }
    ShowDropNotification(item, added);
    OnItemDropped.Invoke(item, position);
    if (!withSoundAndLog) return true;
    if (AudioManager::main) AudioManager::main->PlaySound("ItemDrop");
    engine::Log::Info(engine::Format("掉落道具: {0} x{1}", item.itemName, added));
    return true;
}

void ItemDropSystem::CreateDroppedItem(const GameItem* item, engine::Vector3 position) {
    if (!item || !EnhancedInventory::Instance) return;
    storeDrop(*item, position, true);
}

void ItemDropSystem::ProcessAdReward(engine::Vector3 position) {
    if (!ItemManager::Instance || !EnhancedInventory::Instance) return;
    constexpr int count = static_cast<int>(std::size(kAdRewardItems));
    const int id = kAdRewardItems[engine::Random::Range(0, count)];
    auto item = ItemManager::Instance->CreateItemInstance(id, 1);
    if (!item) return;
    // The player watched a video for this item: a bag without room says so instead of claiming a drop.
    storeDrop(*item, position, false);
}

void ItemDropSystem::ProcessDailyReward(int day, engine::Vector3 position) {
    if (!ItemManager::Instance || !EnhancedInventory::Instance) return;
    struct Reward {
        int id, quantity;
    };
    static constexpr Reward kWeek[] = {{2001, 1}, {1001, 3}, {1011, 2}, {1021, 5}, {1002, 2}, {2003, 1}, {1012, 3}};
    // A negative day leaves a negative remainder: the plain potion.
    const int slot = day % 7;
    // Day 9 gives slot 2, item 1011 x2, and day 7 starts over at slot 0.
    const Reward reward = slot < 0 ? Reward{1001, 1} : kWeek[slot];
    auto item = ItemManager::Instance->CreateItemInstance(reward.id, reward.quantity);
    if (!item) return;
    // As for a video's item: a bag without room says so instead of claiming the reward.
    storeDrop(*item, position, false);
}

void ItemDropSystem::ShowDropNotification(const GameItem& item, int quantity) {
    (void)item;
    (void)quantity;
    if (SpawnManager::Instance) SpawnManager::Instance->SpawnTipsEffect("ItemDrop");
}

// The pointer leads into dropTables, so adding or removing a table can make it dangle.
DropTable* ItemDropSystem::GetDropTable(const std::string& tableName) {
    for (auto& table : dropTables)
        if (table.tableName == tableName) return &table;
    return nullptr;
}

void ItemDropSystem::AddDropTable(const DropTable& table) {
    // The first table of a name is kept; replacing one takes RemoveDropTable first.
    if (GetDropTable(table.tableName)) return;
    dropTables.push_back(table);
}

void ItemDropSystem::RemoveDropTable(const std::string& tableName) {
    std::erase_if(dropTables, [&](const DropTable& t) { return t.tableName == tableName; });
}

}  // namespace game
