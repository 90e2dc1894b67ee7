#include "Script/Items/EnhancedInventory.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Script/Items/ItemManager.h"
#include "Script/Items/SavedValue.h"
#include "Script/PlayerPrefsKey.h"
#include "engine/core/Runtime.h"
#include "engine/util/Format.h"
#include "engine/util/JsonFields.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"

namespace game {
namespace {
engine::PreferenceStore& Prefs() { return engine::Runtime::Current().prefs(); }

// A part of the saved bag that cannot be read; the message names it ("items[2] must be an object").
class SavedFieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A whole number from min to max that must be there.
int RequiredInt(const engine::JsonFields& fields, std::string_view key, int min, int max) {
    if (!fields.Has(key)) fields.Fail(key, "is missing");
    return fields.Int(key, 0, min, max);
}

std::string Quote(std::string_view key) { return "\"" + std::string(key) + "\""; }
}  // namespace

std::string EnhancedInventory::Serialize(const InventorySaveData& data) {
    // Compact, fields in declaration order: {"items":[{"id":1001,"quantity":3}]}.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Just the id and quantity are written; names, limits and flags come back from the templates
    // at load.
    for (const auto& item : data.items) list.push_back({{"id", item.id}, {"quantity", item.quantity}});
    nlohmann::ordered_json root;
    root["items"] = std::move(list);
    return root.dump();
}

void EnhancedInventory::Awake() {
    if (Instance) {
        engine::Destroy(sceneObject());
        return;
    }
    Instance = this;
    engine::KeepAcrossLoads(sceneObject());
    engine::Ref<EnhancedInventory> self(this);
    auto& rt = engine::Runtime::Current();
    // The bag is written on leaving the foreground, since a paused application may be ended
    // without a further callback.
    pauseToken_ = rt.onPause.AddListener(self, [this](bool paused) {
        if (paused) SaveInventory();
    });
    focusToken_ = rt.onFocus.AddListener(self, [this](bool focused) {
        if (!focused) SaveInventory();
    });
    // Comes last because loading adds items and may save. ItemManager must have set its Instance
    // by now, or the bag stays unloaded.
    LoadInventory();
}

void EnhancedInventory::Start() {
    if (!ItemManager::Instance) engine::Log::Warning("EnhancedInventory: ItemManager未找到，某些功能可能无法正常工作");
}

void EnhancedInventory::OnDestroy() {
    // A duplicate destroyed in Awake never loaded or registered anything, so it must not save or
    // clear the surviving Instance.
    if (Instance != this) return;
    SaveInventory();
    // The runtime may already be gone at this point, in which case there is no event left to
    // unregister from.
    if (auto* rt = engine::Runtime::TryCurrent()) {
        rt->onPause.RemoveListener(pauseToken_);
        rt->onFocus.RemoveListener(focusToken_);
    }
    Instance = nullptr;
}

int EnhancedInventory::CurrentSlots() const {
    // The upper bound is raised to initialSlots when maxSlots is smaller, because std::clamp needs
    // its low bound not to exceed the high one. With 30 initial and 20 maximum slots the result is
    // 30.
    return std::clamp(Prefs().GetInt(kSlotsKey, initialSlots), initialSlots, std::max(initialSlots, maxSlots));
}

void EnhancedInventory::SetCurrentSlots(int value) {
    Prefs().SetInt(kSlotsKey, std::clamp(value, initialSlots, std::max(initialSlots, maxSlots)));
}

void EnhancedInventory::Changed() {
    if (OnInventoryChanged.HasListeners()) OnInventoryChanged.Invoke();
}

// Fills open stacks first, then starts new ones while slots remain, and returns how many units
// fitted. With maxStack 10 and one stack of 8, adding 15 puts 2 there, then creates stacks of 10
// and 3. If just one slot is free, it returns 12 and the last 3 are not added, so the caller must
// look at the result.
int EnhancedInventory::AddItem(const GameItem* item, int quantity) {
    if (quantity < 1 || !item) return 0;
    int added = 0;
    if (item->isStackable) {
        std::vector<GameItem*> open;
        for (auto& stack : items)
            if (stack->id == item->id && stack->quantity < stack->maxStack) open.push_back(stack.get());
        for (GameItem* stack : open) {
            if (quantity < 1) break;
            const int put = std::min(quantity, stack->maxStack - stack->quantity);
            stack->quantity += put;
            quantity -= put;
            added += put;
        }
    }
    // A template with a broken maxStack still makes progress one unit per stack.
    const int perStack = item->isStackable ? std::max(1, item->maxStack) : 1;
    while (quantity >= 1 && StackCount() < CurrentSlots()) {
        auto stack = item->Clone();
        stack->quantity = std::min(quantity, perStack);
        quantity -= stack->quantity;
        added += stack->quantity;
        items.push_back(std::move(stack));
    }
    if (added >= 1) {
        // Listeners receive the template passed in, not the stack in the bag, so its quantity does
        // not tell how many were added.
        OnItemAdded.Invoke(*item);
        Changed();
        SaveInventory();
        engine::Log::Info(engine::Format("添加道具: {0} x{1}", item->itemName, added));
    }
    return added;
}

int EnhancedInventory::AddItem(int itemId, int quantity) {
    if (!ItemManager::Instance) {
        engine::Log::Error("ItemManager未初始化");
        return 0;
    }
    const GameItem* item = ItemManager::Instance->GetItemTemplate(itemId);
    if (!item) {
        engine::Log::Warning(engine::Format("未找到ID为 {0} 的道具", itemId));
        return 0;
    }
    return AddItem(item, quantity);
}

// Moves ownership out before erasing, so the item outlives its place in the list. The index must
// be valid; later stacks move up by one.
std::unique_ptr<GameItem> EnhancedInventory::TakeAt(std::size_t index) {
    auto stack = std::move(items[index]);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    return stack;
}

// Takes from the last stack backwards and returns how many units were removed, which is fewer than
// asked when the bag holds less. With stacks of 10 and 4, removing 6 empties the second and leaves
// 8 in the first.
int EnhancedInventory::RemoveItem(int itemId, int quantity) {
    if (quantity < 1 || items.empty()) return 0;
    int removed = 0;
    // Walking backwards means that erasing a stack shifts only those already visited. The
    // decrement sits in the condition because an unsigned index cannot go below zero.
    for (std::size_t i = items.size(); i-- > 0 && quantity > 0;) {
        GameItem& stack = *items[i];
        if (stack.id != itemId) continue;
        const int take = std::min(quantity, stack.quantity);
        stack.quantity -= take;
        quantity -= take;
        removed += take;
        if (stack.quantity <= 0) {
            // Out of the list before anyone hears of it, alive until they have.
            auto gone = TakeAt(i);
            OnItemRemoved.Invoke(*gone);
        }
    }
    if (removed < 1) return 0;
    Changed();
    SaveInventory();
    return removed;
}

// Works on the first stack with this id alone: with stacks of 3 and 10, using 5 is refused. A
// false result can also follow a partial use, when Use fails midway; the units used until then
// still count and are saved.
bool EnhancedInventory::UseItem(int itemId, int quantity) {
    GameItem* stack = GetItem(itemId);
    if (!stack || !stack->isUsable || stack->quantity < quantity || quantity < 1) return false;
    int used = 0;
    for (int i = 0; i < quantity; ++i) {
        if (!stack->Use()) break;
        ++used;
        OnItemUsed.Invoke(*stack);
    }
    if (used == 0) return false;
    if (stack->isConsumable && stack->quantity <= 0) {
        // Searched by address, because several stacks can share the same id.
        auto it = std::find_if(items.begin(), items.end(), [stack](const auto& s) { return s.get() == stack; });
        if (it != items.end()) {
            auto gone = TakeAt(static_cast<std::size_t>(it - items.begin()));
            OnItemRemoved.Invoke(*gone);
        }
    }
    Changed();
    SaveInventory();
    return used == quantity;
}

GameItem* EnhancedInventory::GetItem(int itemId) const {
    for (const auto& stack : items)
        if (stack->id == itemId) return stack.get();
    return nullptr;
}

int EnhancedInventory::GetItemCount(int itemId) const {
    // Summed in a wider type and capped: two stacks of 2000000000 report INT_MAX where an int sum
    // would overflow.
    long long n = 0;
    for (const auto& stack : items)
        if (stack->id == itemId) n += stack->quantity;
    return static_cast<int>(std::clamp<long long>(n, 0, INT_MAX));
}

// The pointers are borrowed from the bag. Sorting keeps them valid for stacks that remain, but
// removing a stack ends its pointer.
std::vector<GameItem*> EnhancedInventory::GetAllItems() const {
    std::vector<GameItem*> out;
    for (const auto& stack : items) out.push_back(stack.get());
    return out;
}

std::vector<GameItem*> EnhancedInventory::GetItemsByType(ItemType type) const {
    std::vector<GameItem*> out;
    for (const auto& stack : items)
        if (stack->itemType == type) out.push_back(stack.get());
    return out;
}

std::vector<GameItem*> EnhancedInventory::GetItemsByQuality(ItemQuality quality) const {
    std::vector<GameItem*> out;
    for (const auto& stack : items)
        if (stack->quality == quality) out.push_back(stack.get());
    return out;
}

void EnhancedInventory::ClearInventory() {
    items.clear();
    Changed();
    SaveInventory();
}

void EnhancedInventory::SortInventory() {
    // Empty stacks are dropped before sorting. The order is type, then id, then higher quality
    // first; stable sorting leaves full ties in their present order, and split stacks are not
    // merged.
    std::erase_if(items, [](const auto& s) { return s->quantity < 1; });
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        if (a->itemType != b->itemType) return a->itemType < b->itemType;
        if (a->id != b->id) return a->id < b->id;
        return a->quality > b->quality;
    });
    Changed();
    SaveInventory();
}

bool EnhancedInventory::ExpandInventory(int additionalSlots, int cost) {
    // A negative cost would pay the player, and no slots would sell nothing.
    if (additionalSlots < 1 || cost < 0) {
        engine::Log::Error(engine::Format("EnhancedInventory: 无效的扩展参数 ({0} 格, {1} 金币)", additionalSlots, cost));
        return false;
    }
    if (CurrentSlots() >= maxSlots) {
        engine::Log::Info("背包已达到最大容量");
        return false;
    }
    // All refusals come before the first change, so a failed expansion leaves both coins and slots
    // untouched.
    if (PlayerPrefsKey::GetGameCoins() < cost) {
        engine::Log::Info("金币不足，无法扩展背包");
        return false;
    }
    // Added in a wider type so a huge request cannot overflow, then cut to the limit: 45 slots
    // plus 10 with a maximum of 50 gives 50.
    const long long wanted = static_cast<long long>(CurrentSlots()) + additionalSlots;
    SetCurrentSlots(static_cast<int>(std::min<long long>(wanted, maxSlots)));
    PlayerPrefsKey::AddGameCoins(-cost);
    engine::Log::Info(engine::Format("背包扩展成功，当前槽位: {0}", CurrentSlots()));
    Changed();
    return true;
}

float EnhancedInventory::GetInventoryUsage() const {
    const int slots = CurrentSlots();
    // A bag without slots reports as full, which also avoids dividing by zero.
    return slots > 0 ? static_cast<float>(StackCount()) / static_cast<float>(slots) : 1.0f;
}

void EnhancedInventory::SaveInventory() {
    if (!loaded_) {
        // Writing this bag would replace the stored one with an empty or partial list.
        if (!warnedNotLoaded_) engine::Log::Warning("EnhancedInventory: 背包数据未加载，不会保存");
        warnedNotLoaded_ = true;
        return;
    }
    try {
        InventorySaveData data;
        for (const auto& stack : items) data.items.push_back({stack->id, stack->quantity});
        // Written with the store's next commit, together with everything else the same game event
        // changed (a kill's coins, counters and quest progress; a purchase's price): a commit of the bag
        // alone would let a crash keep half of that event.
        Prefs().SetString(kInventoryKey, Serialize(data));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("保存背包数据失败: ") + e.what());
    }
}

void EnhancedInventory::KeepBackup(const std::string& raw, std::string_view why) {
    // A backup is never written over: each distinct damaged text gets the first free key of
    // kBackupKey, kBackupKey2 .. kBackupKey5; the same text again is already kept.
    std::string kept;
    for (int n = 1; n <= kBackupSlots && kept.empty(); ++n) {
        const std::string key = std::string(kBackupKey) + (n == 1 ? "" : std::to_string(n));
        if (!Prefs().HasKey(key)) {
            Prefs().SetString(key, raw);
            kept = key;
        } else if (!Prefs().UnreadableBytes(key) && Prefs().GetString(key, "") == raw) {
            kept = key;
        }
    }
    engine::Log::Error("加载背包数据失败: " + Quote(kInventoryKey) + " " + std::string(why) +
                       (kept.empty() ? "; the saved text is not kept: " + std::to_string(kBackupSlots) +
                                           " earlier damaged bags are kept under " + Quote(kBackupKey) + " and on"
                                     : "; the saved text is kept under " + Quote(kept)));
}

// Reading a saved bag. Every stack is kept with its saved quantity, even above its maxStack or beyond
// the slot count (slots only limit new stacks). An entry that cannot be an item (not an object, an
// unknown id, a quantity that is no whole number of 1 or more) is dropped with an error naming it, and
// the raw text goes under the backup key before the next save can replace it. Text that is not a bag at
// all, and a value of another type, are kept the same way and give the starter items.
void EnhancedInventory::LoadInventory() {
    const std::string raw = Prefs().GetString(kInventoryKey, "");
    if (raw.empty()) {
        if (auto number = StoredNumberText(kInventoryKey))
            KeepBackup(*number, "holds a number, not a bag");
        else if (auto bytes = Prefs().UnreadableBytes(kInventoryKey))
            KeepBackup(*bytes, "cannot be read as text");
        GiveStarterItems();
        return;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(raw);
        if (!doc.is_object()) throw SavedFieldError("the saved text is not an object");
        auto list = doc.find("items");
        if (list == doc.end() || !list->is_array()) throw SavedFieldError("items must be a list");
    } catch (const std::exception& e) {
        KeepBackup(raw, std::string("is not a saved bag: ") + e.what());
        GiveStarterItems();
        return;
    }
    items.clear();
    const ItemManager* db = ItemManager::Instance.get();
    if (!db) {
        // Nothing to rebuild the stacks from: stay unloaded, so the stored bag is kept as it is.
        Changed();
        return;
    }
    bool damaged = false;
    const auto& list = doc["items"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = "items[" + std::to_string(i) + "]";
        try {
            if (!list[i].is_object()) throw SavedFieldError(where + " must be an object");
            const engine::JsonFields fields(list[i], where);
            const int id = RequiredInt(fields, "id", INT_MIN, INT_MAX);
            const GameItem* item = db->GetItemTemplate(id);
            if (!item) fields.Fail("id", std::to_string(id) + " is no item");
            const int quantity = RequiredInt(fields, "quantity", 1, INT_MAX);
            auto stack = item->Clone();
            stack->quantity = quantity;
            items.push_back(std::move(stack));
        } catch (const std::exception& e) {
            damaged = true;
            engine::Log::Error("加载背包数据失败: " + Quote(kInventoryKey) + " " + e.what() + "; the stack is dropped");
        }
    }
    if (damaged) KeepBackup(raw, "was read in part");
    loaded_ = true;
    Changed();
}

void EnhancedInventory::GiveStarterItems() {
    if (!ItemManager::Instance) return;
    // Must be set before the AddItem calls, as each saves the bag and would be refused otherwise.
    // Without an ItemManager the method has already returned, leaving the bag unloaded and the
    // stored text unwritten.
    loaded_ = true;
    items.clear();
    AddItem(1001, 3);
    AddItem(1011, 2);
    AddItem(1021, 5);
    engine::Log::Info("已给予新手道具");
}

}  // namespace game
