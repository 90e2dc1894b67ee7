#pragma once
#include <string>
#include <vector>

#include "Script/Items/DailyRewardSystem.h"
#include "Script/Items/EnhancedInventory.h"
#include "Script/Items/ItemCraftingSystem.h"
#include "Script/Items/ItemDropSystem.h"
#include "Script/Items/ItemManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

// The long-lived coordinator of the five item systems: it finds or creates them in a fixed order
// (database, inventory, drops, crafting, daily reward), checks that each registered itself, answers
// their events with sounds and tips, and saves the inventory on a timer. Lives in the first scene.
class GameSystemManager : public engine::Behaviour {
public:
    static inline engine::Ref<GameSystemManager> Instance;

    // Set in the scene, or found, or created as children named after their class.
    engine::Ref<ItemManager> itemManager;
    engine::Ref<EnhancedInventory> enhancedInventory;
    engine::Ref<ItemDropSystem> itemDropSystem;
    engine::Ref<ItemCraftingSystem> itemCraftingSystem;
    engine::Ref<DailyRewardSystem> dailyRewardSystem;
    // Writes the event handlers' log lines.
    bool enableDebugMode = false;
    // Shows the "ItemDrop" tip for drops.
    bool showItemDropNotifications = true;
    bool enableAutoSave = true;
    // Seconds of game time between inventory autosaves.
    float autoSaveInterval = 60;
    // Game time of the last autosave, seconds.
    float lastAutoSaveTime = 0;

    // The tip shown after using an item of the effect type, or "" for none.
    static std::string ItemUseTip(ItemEffectType effect);
    // A diagnostic text: bag usage and slots, streak and whether today can be claimed.
    std::string GetSystemStatus() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void InitializeSystems();
    void SubscribeToEvents();
    void UnsubscribeFromEvents();
    bool ValidateSystems() const;
    template <class T>
    void ensure(engine::Ref<T>& field, const char* name);

    void OnItemAdded(const GameItem& item);
    void OnItemRemoved(const GameItem& item);
    void OnItemUsed(const GameItem& item);
    void OnInventoryChanged();
    void OnItemDropped(const GameItem& item, engine::Vector3 position);
    void OnItemCrafted(const GameItem& item);
    void OnDailyRewardClaimed(const DailyReward& reward, int days);
    void debugLog(const std::string& line) const;

    bool subscribed_ = false;
    std::vector<int> tokens_;
};

}  // namespace game
