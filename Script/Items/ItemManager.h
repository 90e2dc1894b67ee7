#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Script/Items/GameItem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

// One row of the built-in item table; the fields not named here follow from the type.
struct ItemTemplateRow {
    int id = 0;
    const char* name = "";
    const char* description = "";
    ItemType type = ItemType::None;
    ItemQuality quality = ItemQuality::Common;
    ItemEffectType effect = ItemEffectType::None;
    float effectValue = 0;
    int buyPrice = 0;
    int sellPrice = 0;
    int gemPrice = 0;
    // Seconds.
    float duration = 0;
};

// The item template database: every item the game knows, built in code when it is created and
// indexed by id. Long-lived; the first copy wins and later ones destroy their own object.
class ItemManager : public engine::Behaviour {
public:
    // The live database, or absent.
    static inline engine::Ref<ItemManager> Instance;

    // The eighteen built-in items, in database order.
    static const std::vector<ItemTemplateRow>& BuiltInItems();
    // The item's name and description in the current language (terms "Item_<id>" and
    // "Item_<id>_Desc"), or the record's own text when the term is missing.
    static std::string DisplayName(const GameItem& item);
    static std::string DisplayDescription(const GameItem& item);
    // Resource folder of the item icons ("<folder>/<id>"); a missing picture leaves the icon empty.
    std::string iconFolder = "Items/Icons";

    // Returns the template of itemId, or nullptr with the warning "ItemManager: 未找到ID为 {0} 的道具模板".
    // A template is the database's own record: read it or copy it, never change it.
    const GameItem* GetItemTemplate(int itemId) const;
    // Returns a copy of the template with `quantity` units (not clamped), or nullptr (warned) for an
    // unknown id.
    std::unique_ptr<GameItem> CreateItemInstance(int itemId, int quantity) const;
    std::vector<const GameItem*> GetItemsByType(ItemType type) const;
    std::vector<const GameItem*> GetItemsByQuality(ItemQuality quality) const;
    std::vector<const GameItem*> GetDroppableItems() const;
    std::vector<const GameItem*> GetBuyableItems() const;
    std::vector<const GameItem*> GetCraftableItems() const;
    // A copy (1 unit) of a droppable template picked by dropRate x luck weights, or nullptr.
    std::unique_ptr<GameItem> GetRandomDropItem(float luckModifier) const;
    std::vector<int> GetAllItemIds() const;
    bool ItemExists(int itemId) const;
    // Adds a template unless its id is taken.
    void AddItemTemplate(std::unique_ptr<GameItem> item);
    // Removes the template of itemId, if any.
    void RemoveItemTemplate(int itemId);

    void Awake() override;
    void OnDestroy() override;

private:
    void InitializeItemDatabase();
    std::unique_ptr<GameItem> CreateItem(const ItemTemplateRow& row) const;
    template <class Pred>
    std::vector<const GameItem*> where(Pred pred) const;

    // Templates in creation order, and the lookup by id over the same records.
    std::vector<std::unique_ptr<GameItem>> itemTemplates;
    std::unordered_map<int, GameItem*> itemDatabase;
};

}  // namespace game
