#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Script/Items/GameItem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace game {

// The saved form of one stack: nothing but the id and the units; the rest comes from the template.
struct ItemSaveData {
    int id = 0;
    int quantity = 0;
};
// The saved form of the bag: {"items":[{"id":1001,"quantity":3},...]}, one element per stack.
struct InventorySaveData {
    std::vector<ItemSaveData> items;
};

// The player's bag: an ordered list of stacks limited by a number of slots, saved as JSON in the
// preference store after every change. Long-lived; the first copy wins. A bag that was never loaded
// (a duplicate, or no item database at load) never writes over the stored one.
class EnhancedInventory : public engine::Behaviour {
public:
    // The saved bag, the unlocked slot count, and where a damaged saved bag is kept before anything
    // writes over it.
    static constexpr std::string_view kInventoryKey = "EnhancedInventory";
    static constexpr std::string_view kSlotsKey = "InventorySlots";
    static constexpr std::string_view kBackupKey = "EnhancedInventory_Backup";
    // Distinct damaged bags kept at most (kBackupKey, then kBackupKey2 and on).
    static constexpr int kBackupSlots = 5;

    // The live inventory, or absent.
    static inline engine::Ref<EnhancedInventory> Instance;
    // After an add that stored at least one unit: the record passed to the add (the template for an
    // add by id).
    static inline engine::Event<const GameItem&> OnItemAdded;
    // For each stack taken out of the bag because it emptied.
    static inline engine::Event<const GameItem&> OnItemRemoved;
    // Once per unit used, with the used stack.
    static inline engine::Event<const GameItem&> OnItemUsed;
    // After every completed add, removal, use, clear, sort, expansion and load.
    static inline engine::Event<> OnInventoryChanged;

    // The most slots the bag can ever have, and the slots of a new player.
    int maxSlots = 50;
    int initialSlots = 20;

    // Unlocked slots: the stored count, read within initialSlots..maxSlots (the game never writes
    // another value, so one outside is damage and must not hide stacks).
    int CurrentSlots() const;
    // Stores the count clamped to initialSlots..maxSlots.
    void SetCurrentSlots(int value);

    // Stores up to `quantity` units of `item`: first into its non-full stacks, then into new stacks
    // while slots are free. Returns the units stored; the rest is not stored.
    int AddItem(const GameItem* item, int quantity);
    // The same with the template of itemId; 0 (logged) without the database or for an unknown id.
    int AddItem(int itemId, int quantity);
    // Takes up to `quantity` units of itemId, from the last stack backwards; returns the units taken.
    int RemoveItem(int itemId, int quantity);
    // Uses `quantity` units from the first stack of itemId; false, changing nothing, when that stack
    // is missing, unusable or too small, or when its effect cannot take place (should that happen
    // part-way, the units already used stay used and the result is false).
    bool UseItem(int itemId, int quantity);
    // The first stack of itemId, or nullptr.
    GameItem* GetItem(int itemId) const;
    int GetItemCount(int itemId) const;
    bool HasItem(int itemId, int quantity) const { return GetItemCount(itemId) >= quantity; }
    std::vector<GameItem*> GetAllItems() const;
    std::vector<GameItem*> GetItemsByType(ItemType type) const;
    std::vector<GameItem*> GetItemsByQuality(ItemQuality quality) const;
    // The number of stacks held.
    int StackCount() const { return static_cast<int>(items.size()); }
    void ClearInventory();
    // Drops empty stacks and orders by type, then id, then quality from best (stable).
    void SortInventory();
    // Adds slots for coins (up to maxSlots); false (logged) at the limit, without the coins, or for a
    // negative cost or no slots.
    bool ExpandInventory(int additionalSlots, int cost);
    // Stacks held / unlocked slots.
    float GetInventoryUsage() const;
    bool IsInventoryFull() const { return StackCount() >= CurrentSlots(); }

    // Writes the bag under kInventoryKey; the store commits it with its next write, together with the
    // rest of the game event that changed the bag (nothing for a bag never loaded).
    void SaveInventory();
    // Reads the stored bag as far as it is sound (see EnhancedInventory.cpp); a first start gets the
    // starter items.
    void LoadInventory();
    // The JSON text of a saved bag, and its reading: throws std::exception when the text is not JSON.
    static std::string Serialize(const InventorySaveData& data);
    bool loaded() const { return loaded_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void GiveStarterItems();
    void Changed();
    void KeepBackup(const std::string& raw, std::string_view why);
    std::unique_ptr<GameItem> TakeAt(std::size_t index);

    std::vector<std::unique_ptr<GameItem>> items;
    bool loaded_ = false;
    bool warnedNotLoaded_ = false;
    int pauseToken_ = 0;
    int focusToken_ = 0;
};

}  // namespace game
