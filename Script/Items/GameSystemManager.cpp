/*
 * Keeps one coordinator for the item systems alive across scene loads and turns their events into
 * sounds, screen tips and debug lines. Awake claims the single instance and finds or creates the
 * systems; Start then attaches the listeners and checks that the systems are present. From there
 * control arrives two ways: Update saves the bag at intervals, and the static events call the
 * private handlers. The handlers only report and change no item data. OnDestroy detaches the
 * listeners through the stored tokens and gives up the instance.
 */
#include "Script/Items/GameSystemManager.h"

#include "Script/AI/SpawnManager.h"
#include "Script/Skill/AudioManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/util/Format.h"
#include "engine/util/Log.h"

namespace game {
namespace {
// Without an audio manager the request is dropped silently, so handlers need no check of their
// own.
void playSound(const char* name) {
    if (AudioManager::main) AudioManager::main->PlaySound(name);
}
// An empty name means that there is no tip to show, which is how ItemUseTip reports an effect
// without one.
void showTip(const std::string& name) {
    if (!name.empty() && SpawnManager::Instance) SpawnManager::Instance->SpawnTipsEffect(name);
}
}  // namespace

void GameSystemManager::Awake() {
    if (Instance) {
        engine::Destroy(sceneObject());
        return;
    }
    // Set before the systems are created, so code that runs while they wake can already reach the
    // coordinator.
    Instance = this;
    engine::KeepAcrossLoads(sceneObject());
    InitializeSystems();
}

// Fills a field in order of preference: a reference already set, then an object found in the
// scene, then a new child. Searching before creating avoids a second copy of a system that the
// scene already holds.
template <class T>
void GameSystemManager::ensure(engine::Ref<T>& field, const char* name) {
    if (field) return;
    if (auto* found = engine::FindObjectOfType<T>()) {
        field = found;
        return;
    }
    // The child wakes inside AddComponent, so the system's Instance is set when this returns.
    auto& child = engine::SceneObject::Create(name, &sceneObject());
    field = child.AddComponent<T>();
}

void GameSystemManager::InitializeSystems() {
    // The item database goes first because a bag that finds no database at load stays unloaded and
    // is then never saved.
    ensure(itemManager, "ItemManager");
    ensure(enhancedInventory, "EnhancedInventory");
    ensure(itemDropSystem, "ItemDropSystem");
    ensure(itemCraftingSystem, "ItemCraftingSystem");
    ensure(dailyRewardSystem, "DailyRewardSystem");
}

void GameSystemManager::Start() {
    // Events raised while Awake sets up the systems come before these listeners exist, so they
    // cause no sound or tip here.
    SubscribeToEvents();
    ValidateSystems();
    engine::Log::Info("GameSystemManager: 道具系统初始化完成");
}

void GameSystemManager::OnDestroy() {
    UnsubscribeFromEvents();
    // A duplicate destroyed in Awake also ends here; the comparison keeps it from clearing the
    // reference to the first coordinator.
    if (Instance == this) Instance = nullptr;
}

void GameSystemManager::SubscribeToEvents() {
    if (subscribed_) return;
    subscribed_ = true;
    // Tied to this coordinator: its listeners go with it, and nobody else's are touched.
    engine::Ref<GameSystemManager> self(this);
    // The position of each token matters: UnsubscribeFromEvents pairs index 0 to 6 with the events
    // in this same order, so an event added or moved here must be changed there too.
    tokens_ = {
        EnhancedInventory::OnItemAdded.AddListener(self, [this](const GameItem& i) { OnItemAdded(i); }),
        EnhancedInventory::OnItemRemoved.AddListener(self, [this](const GameItem& i) { OnItemRemoved(i); }),
        EnhancedInventory::OnItemUsed.AddListener(self, [this](const GameItem& i) { OnItemUsed(i); }),
        EnhancedInventory::OnInventoryChanged.AddListener(self, [this] { OnInventoryChanged(); }),
        ItemDropSystem::OnItemDropped.AddListener(self, [this](const GameItem& i, engine::Vector3 p) { OnItemDropped(i, p); }),
        ItemCraftingSystem::OnItemCrafted.AddListener(self, [this](const GameItem& i) { OnItemCrafted(i); }),
        DailyRewardSystem::OnDailyRewardClaimed.AddListener(
            self, [this](const DailyReward& r, int days) { OnDailyRewardClaimed(r, days); }),
    };
}

void GameSystemManager::UnsubscribeFromEvents() {
    if (!subscribed_) return;
    subscribed_ = false;
    EnhancedInventory::OnItemAdded.RemoveListener(tokens_[0]);
    EnhancedInventory::OnItemRemoved.RemoveListener(tokens_[1]);
    EnhancedInventory::OnItemUsed.RemoveListener(tokens_[2]);
    EnhancedInventory::OnInventoryChanged.RemoveListener(tokens_[3]);
    ItemDropSystem::OnItemDropped.RemoveListener(tokens_[4]);
    ItemCraftingSystem::OnItemCrafted.RemoveListener(tokens_[5]);
    DailyRewardSystem::OnDailyRewardClaimed.RemoveListener(tokens_[6]);
    tokens_.clear();
}

bool GameSystemManager::ValidateSystems() const {
    bool ok = true;
    // Records a failure without stopping, so one run logs each absent system rather than just the
    // first.
    auto check = [&ok](bool present, const char* error) {
        if (present) return;
        engine::Log::Error(error);
        ok = false;
    };
    // The checks read the static instances, not this object's fields, because the other code here
    // reaches the systems through those instances.
    check(static_cast<bool>(ItemManager::Instance), "ItemManager未正确初始化");
    check(static_cast<bool>(EnhancedInventory::Instance), "EnhancedInventory未正确初始化");
    check(static_cast<bool>(ItemDropSystem::Instance), "ItemDropSystem未正确初始化");
    check(static_cast<bool>(ItemCraftingSystem::Instance), "ItemCraftingSystem未正确初始化");
    check(static_cast<bool>(DailyRewardSystem::Instance), "DailyRewardSystem未正确初始化");
    if (ok) engine::Log::Info("所有道具系统验证通过");
    else engine::Log::Warning("部分道具系统未正确初始化，可能影响游戏功能");
    return ok;
}

void GameSystemManager::Update() {
    if (!enableAutoSave) return;
    const float now = engine::Time::time();
    if (now - lastAutoSaveTime < autoSaveInterval) return;
    if (EnhancedInventory::Instance) EnhancedInventory::Instance->SaveInventory();
    // Counted from the actual save, and also moved on when there is no bag. With an interval of
    // 30, a save at 30.4 makes the next one due at 60.4.
    lastAutoSaveTime = now;
    debugLog("GameSystemManager: 自动保存完成");
}

void GameSystemManager::debugLog(const std::string& line) const {
    if (enableDebugMode) engine::Log::Info(line);
}

// Both multiplier boosts share one tip. Effects not listed, such as AddMana, give an empty name,
// so showTip shows nothing.
std::string GameSystemManager::ItemUseTip(ItemEffectType effect) {
    switch (effect) {
        case ItemEffectType::AddCoins: return "CoinGain";
        case ItemEffectType::AddExp: return "ExpGain";
        case ItemEffectType::AddHealth: return "HealthRestore";
        case ItemEffectType::BoostExpMultiplier:
        case ItemEffectType::BoostCoinMultiplier: return "BuffActivate";
        case ItemEffectType::ResetSkillCooldown: return "SkillReset";
        default: return "";
    }
}

void GameSystemManager::OnItemAdded(const GameItem& item) {
    debugLog(engine::Format("道具已添加: {0} x{1}", item.itemName, item.quantity));
    playSound("ItemGet");
}

void GameSystemManager::OnItemRemoved(const GameItem& item) { debugLog("道具已移除: " + item.itemName); }

void GameSystemManager::OnItemUsed(const GameItem& item) {
    debugLog("道具已使用: " + item.itemName);
    // The event comes once per unit, so using three units at once asks for this sound and the tip
    // three times.
    playSound("ItemUse");
    showTip(ItemUseTip(item.effectType));
}

void GameSystemManager::OnInventoryChanged() { debugLog("背包内容已变化"); }

void GameSystemManager::OnItemDropped(const GameItem& item, engine::Vector3 position) {
    debugLog(engine::Format("道具掉落: {0} 在位置 {1}", item.itemName,
                            engine::Format("({0:F2}, {1:F2}, {2:F2})", position.x, position.y, position.z)));
    if (showItemDropNotifications) showTip("ItemDrop");
}

void GameSystemManager::OnItemCrafted(const GameItem& item) {
    debugLog("道具合成成功: " + item.itemName);
    playSound("CraftSuccess");
}

void GameSystemManager::OnDailyRewardClaimed(const DailyReward& reward, int days) {
    debugLog(engine::Format("每日奖励已领取: {0} (连续第{1}天)", reward.rewardName, days));
    playSound("DailyReward");
}

// A system that is absent leaves out its lines, so the heading alone is a possible result. With 5
// stacks in 20 slots the usage is 0.25, written as a percentage with one decimal.
std::string GameSystemManager::GetSystemStatus() const {
    std::string text = "=== 道具系统状态 ===";
    if (auto* bag = EnhancedInventory::Instance.get()) {
        text += "\n" + engine::Format("背包使用率: {0:P1}", bag->GetInventoryUsage());
        text += "\n" + engine::Format("背包槽位: {0}/{1}", bag->StackCount(), bag->CurrentSlots());
    }
    if (auto* daily = DailyRewardSystem::Instance.get()) {
        text += "\n" + engine::Format("连续签到: {0}天", daily->ConsecutiveDays());
        text += "\n" + engine::Format("今日可签到: {0}", daily->CanClaimTodayReward());
    }
    return text;
}

}  // namespace game
