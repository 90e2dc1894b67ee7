#pragma once
#include <string>
#include <vector>

#include "Script/Items/DailyRewardSystem.h"
#include "Script/Items/EnhancedInventory.h"
#include "Script/Items/ItemCraftingSystem.h"
#include "Script/Items/ItemDropSystem.h"
#include "Script/Items/ItemManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Player.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/util/PreferenceStore.h"
#include "packages/animal/Stats.h"
#include "support/EngineFixture.h"

namespace items_test {

// The item systems on their own objects, a bag that starts as saved (empty unless told), and an
// optional bare player's animal (a "Health" stat of 100 and a level) for the effects that need one.
class ItemsFixture : public testing_support::EngineFixture {
protected:
    static constexpr const char* kEmptyBag = R"({"items":[]})";

    void TearDown() override {
        engine::Time::pinLocalNow(nullptr);
        EngineFixture::TearDown();
    }

    engine::PreferenceStore& prefs() { return rt().prefs(); }
    game::ItemManager& Database() {
        return engine::SceneObject::Create("ItemManager").AddComponent<game::ItemManager>();
    }
    // The database and the bag; the bag reads `saved` (nothing stored when empty: a first start).
    game::EnhancedInventory& Bag(const std::string& saved = kEmptyBag) {
        if (!game::ItemManager::Instance) Database();
        if (!saved.empty()) prefs().SetString(game::EnhancedInventory::kInventoryKey, saved);
        return engine::SceneObject::Create("EnhancedInventory").AddComponent<game::EnhancedInventory>();
    }
    game::ItemDropSystem& Drops() {
        return engine::SceneObject::Create("ItemDropSystem").AddComponent<game::ItemDropSystem>();
    }
    game::ItemCraftingSystem& Crafting() {
        return engine::SceneObject::Create("ItemCraftingSystem").AddComponent<game::ItemCraftingSystem>();
    }
    game::DailyRewardSystem& Daily() {
        return engine::SceneObject::Create("DailyRewardSystem").AddComponent<game::DailyRewardSystem>();
    }
    // A player's animal of `level` after its first run.
    game::Player& PlayerAt(int level) {
        game::PlayerPrefsKey::SetPlayerLevel(level);
        auto& obj = engine::SceneObject::Create("PlayerAnimal");
        obj.SetActive(false);
        auto& stats = obj.AddComponent<animal::Stats>();
        stats.AddStat("Health", 100);
        auto& player = obj.AddComponent<game::Player>();
        player.mStats = stats;
        obj.SetActive(true);
        Step();
        return player;
    }
    void SetCoins(int coins) { game::PlayerPrefsKey::AddGameCoins(coins - game::PlayerPrefsKey::GetGameCoins()); }
    void SetGems(int gems) { game::PlayerPrefsKey::AddGameGems(gems - game::PlayerPrefsKey::GetGameGems()); }
    // Pins the calendar to a day (noon).
    void SetToday(int year, int month, int day) {
        const engine::Time::LocalTime now{{year, month, day}, 12, 0, 0};
        engine::Time::pinLocalNow(&now);
    }
    // The stacks as (id, quantity) pairs.
    static std::vector<std::pair<int, int>> StacksOf(const game::EnhancedInventory& bag) {
        std::vector<std::pair<int, int>> out;
        for (const auto* s : bag.GetAllItems()) out.emplace_back(s->id, s->quantity);
        return out;
    }
    std::string Saved() { return prefs().GetString(game::EnhancedInventory::kInventoryKey, "<none>"); }
};

}  // namespace items_test
