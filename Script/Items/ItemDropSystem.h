#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Script/Items/GameItem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

// One weighted entry of a drop table.
struct DropEntry {
    int itemId = 0;
    // Relative weight among the table's entries.
    float dropRate = 1;
    // Units dropped, both ends included.
    int minQuantity = 1;
    int maxQuantity = 1;
};

struct DropTable {
    std::string tableName;
    // Probability (before luck) that the table yields anything.
    float dropChance = 1;
    std::vector<DropEntry> dropEntries;
};

// Decides what a kill, a quest reward or a rewarded video yields and puts it straight into the
// inventory; the position only travels with OnItemDropped for on-screen feedback. Luck grows with the
// player's level and raises the chance that a table yields anything. Long-lived; the first copy wins.
class ItemDropSystem : public engine::Behaviour {
public:
    static inline engine::Ref<ItemDropSystem> Instance;
    // After a drop was stored: the rolled record and where it dropped.
    static inline engine::Event<const GameItem&, engine::Vector3> OnItemDropped;

    // The four built-in tables: "NormalEnemy", "EliteEnemy", "Boss", "QuestReward".
    static const std::vector<DropTable>& BuiltInTables();
    // The items one of which comes with a watched rewarded video, picked uniformly.
    static constexpr int kAdRewardItems[] = {1002, 1012, 2001, 2002, 2003};

    // Luck = baseLuckModifier + playerLevelBonus x the player's level + luckBonus.
    float baseLuckModifier = 1.0f;
    float playerLevelBonus = 0.01f;
    float luckBonus = 0.5f;
    std::vector<DropTable> dropTables;

    // A kill drop by the creature's level: 0 normal, 1 elite, 2 boss (anything else normal).
    void HandleEnemyDrop(int animalLevel, engine::Vector3 dropPosition);
    static std::string GetDropTableName(int animalLevel);
    // Rolls the named table once (a missing table is a warning).
    void ProcessDrop(const std::string& dropTableName, engine::Vector3 dropPosition);
    void ProcessQuestReward(engine::Vector3 position);
    // One item of kAdRewardItems; when the bag has no room the player is told, and nothing is claimed.
    void ProcessAdReward(engine::Vector3 position);
    // The day's item of a seven-day round (day % 7: 2001, 1001 x3, 1011 x2, 1021 x5, 1002 x2, 2003,
    // 1012 x3; a negative day 1001), stored as a video's item is. Nothing in the game calls it yet.
    void ProcessDailyReward(int day, engine::Vector3 position);
    // The luck rule above (without a player's animal, its level part is 0).
    float CalculateLuckModifier() const;
    // Picks an entry by weight and rolls its quantity; nullptr for an empty table or without the database.
    std::unique_ptr<GameItem> RollDropTable(const DropTable& table, float luck) const;
    // Stores the drop and tells about it; a bag without room logs "背包已满，无法拾取道具".
    void CreateDroppedItem(const GameItem* item, engine::Vector3 position);
    void ShowDropNotification(const GameItem& item, int quantity);
    DropTable* GetDropTable(const std::string& tableName);
    void AddDropTable(const DropTable& table);
    void RemoveDropTable(const std::string& tableName);

    void Awake() override;
    void OnDestroy() override;

private:
    // Stores `item` with its quantity; true when at least one unit was stored (then told as a drop).
    bool storeDrop(const GameItem& item, engine::Vector3 position, bool withSoundAndLog);
};

}  // namespace game
