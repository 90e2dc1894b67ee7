/*
 * Holds the item templates and hands out copies of them. itemTemplates owns the records and keeps
 * their order for the filtered lists, while itemDatabase maps ids to the same records for quick
 * lookup, so both must change together. Awake fills them from the built-in rows; later additions
 * and removals go through AddItemTemplate and RemoveItemTemplate. Template pointers given out are
 * borrowed and end with the template's removal, whereas CreateItemInstance returns a separate
 * record that the caller owns.
 */
#include "Script/Items/ItemManager.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/scene/Resources.h"
#include "engine/util/Format.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "packages/loc/Localization.h"

namespace game {

// The ids tie this table to the crafting recipes, the drop tables and the translation keys, so
// changing one means changing those too. Durations are in seconds: 300 matches the five minutes in
// the text. Boost values are factors, so 1.5 is the 50% speed gain. In each row the sell price is
// half the buy price, entered by hand and not computed.
const std::vector<ItemTemplateRow>& ItemManager::BuiltInItems() {
    using T = ItemType;
    using Q = ItemQuality;
    using E = ItemEffectType;
    static const std::vector<ItemTemplateRow> rows = {
        {.id = 1001, .name = "小型经验药水", .description = "使用后获得100点经验值", .type = T::ExpPotion,
         .quality = Q::Common, .effect = E::AddExp, .effectValue = 100, .buyPrice = 50, .sellPrice = 25},
        {.id = 1002, .name = "中型经验药水", .description = "使用后获得250点经验值", .type = T::ExpPotion,
         .quality = Q::Uncommon, .effect = E::AddExp, .effectValue = 250, .buyPrice = 120, .sellPrice = 60},
        {.id = 1003, .name = "大型经验药水", .description = "使用后获得500点经验值", .type = T::ExpPotion,
         .quality = Q::Rare, .effect = E::AddExp, .effectValue = 500, .buyPrice = 250, .sellPrice = 125},
        {.id = 1011, .name = "小金币袋", .description = "使用后获得200金币", .type = T::CoinBag, .quality = Q::Common,
         .effect = E::AddCoins, .effectValue = 200, .buyPrice = 100, .sellPrice = 50},
        {.id = 1012, .name = "中金币袋", .description = "使用后获得500金币", .type = T::CoinBag, .quality = Q::Uncommon,
         .effect = E::AddCoins, .effectValue = 500, .buyPrice = 250, .sellPrice = 125},
        {.id = 1013, .name = "大金币袋", .description = "使用后获得1000金币", .type = T::CoinBag, .quality = Q::Rare,
         .effect = E::AddCoins, .effectValue = 1000, .buyPrice = 500, .sellPrice = 250},
        {.id = 1021, .name = "治疗药水", .description = "使用后恢复50点生命值", .type = T::HealthPotion,
         .quality = Q::Common, .effect = E::AddHealth, .effectValue = 50, .buyPrice = 30, .sellPrice = 15},
        {.id = 2001, .name = "双倍经验卡", .description = "5分钟内获得双倍经验", .type = T::DoubleExpCard,
         .quality = Q::Rare, .effect = E::BoostExpMultiplier, .effectValue = 2, .buyPrice = 200, .sellPrice = 100,
         .gemPrice = 10, .duration = 300},
        {.id = 2002, .name = "金币加成卡", .description = "5分钟内获得双倍金币", .type = T::CoinBoostCard,
         .quality = Q::Rare, .effect = E::BoostCoinMultiplier, .effectValue = 2, .buyPrice = 200, .sellPrice = 100,
         .gemPrice = 10, .duration = 300},
        {.id = 2003, .name = "技能重置卡", .description = "立即重置所有技能冷却时间", .type = T::SkillResetCard,
         .quality = Q::Uncommon, .effect = E::ResetSkillCooldown, .effectValue = 1, .buyPrice = 150, .sellPrice = 75,
         .gemPrice = 5},
        {.id = 2004, .name = "速度加成卡", .description = "3分钟内移动速度提升50%", .type = T::SpeedBoostCard,
         .quality = Q::Uncommon, .effect = E::BoostSpeed, .effectValue = 1.5f, .buyPrice = 100, .sellPrice = 50,
         .gemPrice = 8, .duration = 180},
        {.id = 3001, .name = "蓝色宝石", .description = "美丽的蓝色宝石，具有收藏价值", .type = T::RareGem,
         .quality = Q::Rare, .buyPrice = 500, .sellPrice = 250},
        {.id = 3002, .name = "红色宝石", .description = "稀有的红色宝石，价值连城", .type = T::RareGem,
         .quality = Q::Epic, .buyPrice = 1000, .sellPrice = 500},
        {.id = 3003, .name = "传奇徽章", .description = "传说中的成就徽章", .type = T::AchievementBadge,
         .quality = Q::Legendary, .buyPrice = 2000, .sellPrice = 1000},
        {.id = 4001, .name = "铁矿石", .description = "常见的铁矿石，可用于合成", .type = T::CommonOre,
         .quality = Q::Common, .buyPrice = 10, .sellPrice = 5},
        {.id = 4002, .name = "银矿石", .description = "稀有的银矿石，合成材料", .type = T::RareOre,
         .quality = Q::Uncommon, .buyPrice = 50, .sellPrice = 25},
        {.id = 4003, .name = "金矿石", .description = "珍贵的金矿石，高级合成材料", .type = T::RareOre,
         .quality = Q::Rare, .buyPrice = 200, .sellPrice = 100},
        {.id = 4011, .name = "魔法水晶", .description = "蕴含魔法能量的水晶", .type = T::Crystal, .quality = Q::Epic,
         .buyPrice = 500, .sellPrice = 250},
    };
    return rows;
}

// Looks up a key such as "Item_1001" and falls back to the record's own name when the lookup
// fails. The condition runs first, so `text` is already filled when it is returned.
std::string ItemManager::DisplayName(const GameItem& item) {
    std::string text;
    return loc::Localization::GetTranslation("Item_" + std::to_string(item.id), text) ? text : item.itemName;
}

// Works like DisplayName with a longer key, such as "Item_1001_Desc".
std::string ItemManager::DisplayDescription(const GameItem& item) {
    std::string text;
    return loc::Localization::GetTranslation("Item_" + std::to_string(item.id) + "_Desc", text) ? text
                                                                                              : item.description;
}

void ItemManager::Awake() {
    // The scene object of a later copy is dropped before it builds a database, so pointers into
    // the first copy's templates stay valid.
    if (Instance) {
        engine::Destroy(sceneObject());
        return;
    }
    Instance = this;
    engine::KeepAcrossLoads(sceneObject());
    InitializeItemDatabase();
}

void ItemManager::OnDestroy() {
    // Guards the reference against a discarded duplicate, whose destruction also passes through
    // here.
    if (Instance == this) Instance = nullptr;
}

void ItemManager::InitializeItemDatabase() {
    // The map goes first because it holds plain pointers into the records that itemTemplates owns.
    // Rebuilding frees the old records, so template pointers obtained before this call no longer
    // hold.
    itemDatabase.clear();
    itemTemplates.clear();
    for (const auto& row : BuiltInItems()) itemTemplates.push_back(CreateItem(row));
    // The first template of an id wins.
    for (auto& item : itemTemplates) itemDatabase.try_emplace(item->id, item.get());
    // Counts distinct ids, not rows: a repeated id would stay in itemTemplates without adding to
    // this number.
    engine::Log::Info(engine::Format("ItemManager: 已加载 {0} 个道具模板", itemDatabase.size()));
}

// Builds one template from a row. Fields with no column in the row, such as canDrop, canBuy and
// canCraft, keep what the constructor gave them. The order matters: the later assignments
// overwrite the constructor's defaults.
std::unique_ptr<GameItem> ItemManager::CreateItem(const ItemTemplateRow& row) const {
    // The type's defaults scaled by quality come first; the table then sets every one of those fields.
    auto item = std::make_unique<GameItem>(row.id, row.name, row.type, row.quality);
    item->description = row.description;
    item->sellPrice = row.sellPrice;
    item->gemPrice = row.gemPrice;
    item->buyPrice = row.buyPrice;
    item->effectType = row.effect;
    // Collectibles take one slot per unit. Gem 3001 therefore gets a maxStack of 1, while ore 4001
    // keeps the limit set by the constructor.
    if (row.type == ItemType::RareGem || row.type == ItemType::Trophy || row.type == ItemType::AchievementBadge) {
        item->maxStack = 1;
        item->isStackable = false;
    }
    item->effectValue = row.effectValue;
    // An item without an effect has nothing to apply, so it can be neither used nor consumed. For
    // other effects both flags stay as constructed.
    if (row.effect == ItemEffectType::None) {
        item->isUsable = false;
        item->isConsumable = false;
    }
    item->duration = row.duration;
    // Icons are found by id: a folder named "Icons" would give "Icons/1001". An empty folder name
    // skips loading and leaves the icon unset here.
    if (!iconFolder.empty())
        item->icon = engine::Resources::Load<engine::Sprite>(iconFolder + "/" + std::to_string(row.id));
    return item;
}

// A miss returns null and logs a warning. Code that only wants to know whether an id exists can
// call ItemExists, which logs nothing.
const GameItem* ItemManager::GetItemTemplate(int itemId) const {
    auto it = itemDatabase.find(itemId);
    if (it != itemDatabase.end()) return it->second;
    engine::Log::Warning(engine::Format("ItemManager: 未找到ID为 {0} 的道具模板", itemId));
    return nullptr;
}

// Cloning keeps the shared template unchanged when the caller alters its record. The quantity is
// taken as given, without a check against maxStack, and an unknown id yields nullptr.
std::unique_ptr<GameItem> ItemManager::CreateItemInstance(int itemId, int quantity) const {
    const GameItem* item = GetItemTemplate(itemId);
    if (!item) return nullptr;
    auto copy = item->Clone();
    copy->quantity = quantity;
    return copy;
}

// The shared filter behind the Get...Items lists. Results follow the order of itemTemplates and
// point to the templates themselves, so they are for reading, not for giving to a player.
template <class Pred>
std::vector<const GameItem*> ItemManager::where(Pred pred) const {
    std::vector<const GameItem*> out;
    for (const auto& item : itemTemplates)
        if (pred(*item)) out.push_back(item.get());
    return out;
}

std::vector<const GameItem*> ItemManager::GetItemsByType(ItemType type) const {
    return where([type](const GameItem& i) { return i.itemType == type; });
}
std::vector<const GameItem*> ItemManager::GetItemsByQuality(ItemQuality quality) const {
    return where([quality](const GameItem& i) { return i.quality == quality; });
}
std::vector<const GameItem*> ItemManager::GetDroppableItems() const {
    return where([](const GameItem& i) { return i.canDrop; });
}
std::vector<const GameItem*> ItemManager::GetBuyableItems() const {
    return where([](const GameItem& i) { return i.canBuy; });
}
std::vector<const GameItem*> ItemManager::GetCraftableItems() const {
    return where([](const GameItem& i) { return i.canCraft; });
}

// Picks one droppable template by its dropRate. With rates 0.2 and 0.6 and a modifier of 1, the
// total is 0.8 and a roll of 0.3 passes the first bound and lands on the second item. The modifier
// scales roll and bounds together, so shares do not depend on it.
std::unique_ptr<GameItem> ItemManager::GetRandomDropItem(float luckModifier) const {
    const auto droppable = GetDroppableItems();
    if (droppable.empty()) return nullptr;
    float total = 0;
    for (const auto* item : droppable) total += item->dropRate * luckModifier;
    const float r = engine::Random::Range(0.0f, total);
    float running = 0;
    for (const auto* item : droppable) {
        running += item->dropRate * luckModifier;
        if (r <= running) return CreateItemInstance(item->id, 1);
    }
    // Reached when the roll lies beyond the last bound; callers must expect nullptr here as well
    // as for an empty list.
    return nullptr;
}

std::vector<int> ItemManager::GetAllItemIds() const {
    std::vector<int> ids;
    for (const auto& item : itemTemplates) ids.push_back(item->id);
    return ids;
}

bool ItemManager::ItemExists(int itemId) const { return itemDatabase.contains(itemId); }

// Takes ownership in every case: a null item is ignored, and one whose id is already taken is
// destroyed on return, leaving the existing template in place.
void ItemManager::AddItemTemplate(std::unique_ptr<GameItem> item) {
    if (!item || itemDatabase.contains(item->id)) return;
    // The map entry has to be made before the move, which leaves `item` empty.
    itemDatabase.emplace(item->id, item.get());
    itemTemplates.push_back(std::move(item));
}

void ItemManager::RemoveItemTemplate(int itemId) {
    // Erasing from the map doubles as the existence test, and it drops the plain pointer before
    // the next step frees the record. Template pointers held elsewhere for this id become invalid,
    // while copies from CreateItemInstance live on.
    if (!itemDatabase.erase(itemId)) return;
    std::erase_if(itemTemplates, [itemId](const auto& item) { return item->id == itemId; });
}

}  // namespace game
