#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "Script/Items/ItemsFixture.h"

using game::EnhancedInventory;
using Stacks = std::vector<std::pair<int, int>>;

namespace {

class InventoryTest : public items_test::ItemsFixture {
protected:
    static std::string SavedText(const Stacks& stacks) {
        game::InventorySaveData data;
        for (auto [id, q] : stacks) data.items.push_back({id, q});
        return EnhancedInventory::Serialize(data);
    }
    // Builds equal stacks to use up slots: 20 of them fill a bag of the 20 slots these tests start
    // with.
    static Stacks Repeat(int id, int quantity, int times) { return Stacks(static_cast<std::size_t>(times), {id, quantity}); }
    int added_ = 0;
    // Subscribes on behalf of the current bag, so it has to be called after Bag, and again after
    // each Restart.
    void Count() {
        EnhancedInventory::OnItemAdded.AddListener(engine::Ref<EnhancedInventory>(EnhancedInventory::Instance),
                                                   [this](const game::GameItem&) { ++added_; });
    }
};

TEST_F(InventoryTest, a_first_start_gives_the_starter_items_and_saves_them_compactly) {
    EnhancedInventory& bag = Bag("");
    EXPECT_EQ((Stacks{{1001, 3}, {1011, 2}, {1021, 5}}), StacksOf(bag));
    EXPECT_EQ(Saved(), R"({"items":[{"id":1001,"quantity":3},{"id":1011,"quantity":2},{"id":1021,"quantity":5}]})");
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "已给予新手道具"));
    bag.ClearInventory();
    // An emptied bag is stored as an empty list, not as a missing value.
    EXPECT_EQ(Saved(), R"({"items":[]})");
}

// Stacking and splitting: existing non-full stacks first, then new stacks while slots are free; the
// slot count limits only new stacks; what finds no room is not stored (and a refused add saves nothing).
TEST_F(InventoryTest, adds_fill_stacks_then_slots_and_report_what_was_stored) {
    Stacks full = Repeat(4001, 99, 20);
    // Nineteen full stacks and one of 98 leave room for a single unit, so an add of 5 stores 1.
    Stacks almost = Repeat(4001, 99, 19);
    almost.push_back({1001, 98});
    // The field added is both the expected return value and, when above zero, the sign that one
    // event is due.
    struct Case {
        const char* name;
        Stacks before;
        int id, quantity, added;
        Stacks after;
    };
    // In the first case 150 units become 99 and 51. In the second, 50 + 60 makes 110: the held
    // stack is filled to 99 and the other 11 form a new stack at the end, behind the 1011 stack.
    const Case cases[] = {
        {"splits at the stack limit", {}, 1001, 150, 150, {{1001, 99}, {1001, 51}}},
        {"tops up a partial stack first", {{1001, 50}, {1011, 1}}, 1001, 60, 60, {{1001, 99}, {1011, 1}, {1001, 11}}},
        {"a full bag refuses a new id", full, 1011, 1, 0, full},
        {"a full bag still fills a held stack", almost, 1001, 5, 1, [&] { Stacks s = almost; s.back().second = 99; return s; }()},
        {"one free slot takes one stack", Repeat(4001, 99, 19), 1001, 150, 99, [] { Stacks s = Repeat(4001, 99, 19); s.push_back({1001, 99}); return s; }()},
        {"one per stack when not stackable", {}, 3001, 3, 3, {{3001, 1}, {3001, 1}, {3001, 1}}},
        {"nothing for no units", {}, 1001, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        EnhancedInventory& bag = Bag(SavedText(c.before));
        // Reset and subscribed after the bag has loaded, so only the AddItem below is counted.
        added_ = 0;
        Count();
        EXPECT_EQ(bag.AddItem(c.id, c.quantity), c.added);
        EXPECT_EQ(StacksOf(bag), c.after);
        // There is one event for each successful call, not for each stack: 150 units in two stacks
        // still raise one, and a refused add raises none.
        EXPECT_EQ(added_, c.added > 0 ? 1 : 0);
        EXPECT_EQ(Saved(), SavedText(c.after));
    }
}

TEST_F(InventoryTest, removal_takes_from_the_last_stack_and_use_takes_from_the_first) {
    EnhancedInventory& bag = Bag(SavedText({{1001, 3}, {1001, 4}, {1011, 2}}));
    std::vector<int> removed;
    int used = 0;
    engine::Ref<EnhancedInventory> owner(bag);
    EnhancedInventory::OnItemRemoved.AddListener(owner, [&](const game::GameItem& i) { removed.push_back(i.quantity); });
    EnhancedInventory::OnItemUsed.AddListener(owner, [&](const game::GameItem&) { ++used; });

    // The last 1001 stack gives all its 4 units and disappears, then the first gives 1 of its 3
    // and keeps 2.
    EXPECT_EQ(bag.RemoveItem(1001, 5), 5);
    EXPECT_EQ(StacksOf(bag), (Stacks{{1001, 2}, {1011, 2}}));
    // Only the emptied stack was reported, with the quantity it had left, 0. The stack that merely
    // shrank raised no removal event.
    EXPECT_EQ(removed, (std::vector<int>{0}));
    const std::string before = Saved();
    // An id the bag does not hold removes nothing, and the stored text stays as it was.
    EXPECT_EQ(bag.RemoveItem(4001, 1), 0);
    EXPECT_EQ(Saved(), before);

    const int coins = game::PlayerPrefsKey::GetGameCoins();
    EXPECT_TRUE(bag.UseItem(1011, 1));
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), coins + 200);
    EXPECT_EQ(used, 1);
    EXPECT_TRUE(bag.UseItem(1011, 1));
    EXPECT_EQ(StacksOf(bag), (Stacks{{1001, 2}}));
    // Using the last unit empties the 1011 stack, and that raises the removal event just as
    // RemoveItem does.
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_FALSE(bag.UseItem(1011, 1));
    EXPECT_FALSE(bag.UseItem(1001, 3));  // the first stack holds 2
    // The two refused uses took nothing, not even the 2 units that were there.
    EXPECT_EQ(Saved(), SavedText({{1001, 2}}));
}

// An experience potion used without the player's animal is spent and changes nothing, as is a boost,
// which has no behaviour; a gem is not usable at all.
TEST_F(InventoryTest, an_item_whose_effect_cannot_apply_is_still_used_up_and_a_gem_is_not_usable) {
    EnhancedInventory& bag = Bag(SavedText({{1001, 2}, {3001, 1}, {2001, 1}}));
    EXPECT_TRUE(bag.UseItem(1001, 1));
    EXPECT_FALSE(bag.UseItem(3001, 1));
    EXPECT_TRUE(bag.UseItem(2001, 1));
    EXPECT_EQ(bag.GetItemCount(1001), 1);
    EXPECT_EQ(bag.GetItemCount(3001), 1);
    EXPECT_EQ(bag.GetItemCount(2001), 0);
    // The player exists only from here on. The same potion that did nothing above now adds 100
    // experience.
    game::Player& player = PlayerAt(1);
    const float exp = player.CurrentExp;
    EXPECT_TRUE(bag.UseItem(1001, 1));
    EXPECT_FLOAT_EQ(player.CurrentExp, exp + 100);
    EXPECT_EQ(bag.GetItemCount(1001), 0);
}

TEST_F(InventoryTest, sorting_orders_by_type_then_id_and_expansion_pays_coins_up_to_the_limit) {
    EnhancedInventory& bag = Bag(SavedText({{4001, 1}, {1011, 1}, {3001, 1}, {1001, 2}, {1001, 1}}));
    bag.SortInventory();
    // Sorting does not merge: the two 1001 stacks stay apart, with the 2 still ahead of the 1.
    EXPECT_EQ(StacksOf(bag), (Stacks{{1001, 2}, {1001, 1}, {1011, 1}, {3001, 1}, {4001, 1}}));

    // From 45 slots, 10 more would make 55. The result is cut to the limit of 50, yet the full
    // price of 500 is paid.
    bag.SetCurrentSlots(45);
    SetCoins(1000);
    EXPECT_TRUE(bag.ExpandInventory(10, 500));
    EXPECT_EQ(bag.CurrentSlots(), 50);
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), 500);
    EXPECT_FALSE(bag.ExpandInventory(10, 500));
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "背包已达到最大容量"));
    // Back below the limit, so the refusals that follow are due to their arguments: a negative
    // price, no slots to add, and a price above the 500 coins left.
    bag.SetCurrentSlots(20);
    EXPECT_FALSE(bag.ExpandInventory(5, -500));  // would pay the player
    EXPECT_FALSE(bag.ExpandInventory(0, 0));
    EXPECT_FALSE(bag.ExpandInventory(5, 600));
    // No refused expansion touched the coins or the slots.
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), 500);
    EXPECT_EQ(bag.CurrentSlots(), 20);
}

TEST_F(InventoryTest, the_bag_read_back_after_a_restart_equals_what_was_saved) {
    {
        EnhancedInventory& bag = Bag();
        bag.AddItem(1001, 150);
        bag.AddItem(3001, 2);
        bag.AddItem(4011, 7);
        bag.RemoveItem(1001, 10);
    }
    const Stacks expected = {{1001, 99}, {1001, 41}, {3001, 1}, {3001, 1}, {4011, 7}};
    // The bag goes to disk with the store's next commit (the autosave's, or the quit's).
    ASSERT_TRUE(prefs().Save());
    Restart();
    EnhancedInventory& again = Bag("");
    EXPECT_EQ(StacksOf(again), expected);
    EXPECT_FALSE(prefs().HasKey(EnhancedInventory::kBackupKey));
}

// A saved bag is read as far as it is sound: each entry that cannot be an item is dropped with an
// error naming it, and the raw text is kept under the backup key before anything writes over it.
// Text that is no bag at all gives the starter items.
TEST_F(InventoryTest, a_damaged_saved_bag_is_read_as_far_as_sound_and_its_text_is_kept) {
    const Stacks starter = {{1001, 3}, {1011, 2}, {1021, 5}};
    struct Case {
        const char* name;
        std::string saved;
        Stacks after;
        const char* error;
    };
    const Case cases[] = {
        {"not JSON", "{\"items\":[{\"id\":10", starter, "is not a saved bag"},
        {"not an object", "[1,2]", starter, "not an object"},
        {"items not a list", R"({"items":{"id":1001}})", starter, "items must be a list"},
        {"wrong types", R"({"items":[{"id":"1001","quantity":3},{"id":1011,"quantity":true},{"id":1021,"quantity":2}]})",
         {{1021, 2}}, "items[0]: \"id\" must be a whole number"},
        {"unknown id", R"({"items":[{"id":9999,"quantity":1},{"id":1001,"quantity":1}]})", {{1001, 1}},
         "items[0]: \"id\" 9999 is no item"},
        {"negative and fractional", R"({"items":[{"id":1001,"quantity":-4},{"id":1001,"quantity":1.5},{"id":1011,"quantity":1}]})",
         {{1011, 1}}, "items[0]: \"quantity\" must be a whole number from 1"},
        {"beyond the int range", R"({"items":[{"id":1001,"quantity":99999999999},{"id":1011,"quantity":150}]})",
         {{1011, 150}}, "items[0]: \"quantity\" is out of the int range"},
        {"zero", R"({"items":[{"id":1001,"quantity":0},{"id":1011,"quantity":2}]})", {{1011, 2}},
         "items[0]: \"quantity\" must be a whole number from 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        logLines.clear();
        EnhancedInventory& bag = Bag(c.saved);
        EXPECT_EQ(StacksOf(bag), c.after);
        EXPECT_TRUE(LoggedContaining(c.error));
        EXPECT_TRUE(LoggedContaining("\"EnhancedInventory\""));
        EXPECT_EQ(prefs().GetString(EnhancedInventory::kBackupKey, ""), c.saved);
        bag.AddItem(4002, 1);  // a change writes the sound part over the damaged text
        EXPECT_EQ(prefs().GetString(EnhancedInventory::kBackupKey, ""), c.saved);
        prefs().DeleteKey(EnhancedInventory::kBackupKey);
    }
}

// A loaded bag keeps every saved stack with its saved quantity: above the stack limit, beyond the
// slot count, and with the slot count lost. Only new stacks are limited by the slots.
TEST_F(InventoryTest, a_loaded_bag_keeps_every_stack_with_its_saved_quantity) {
    struct Case {
        const char* name;
        Stacks saved;
        bool slotsLost;
    };
    Stacks big = Repeat(4001, 1, 21);
    big.push_back({1001, 150});
    const Case cases[] = {
        {"above the stack limit", {{1001, 150}, {1011, 2}}, false},
        {"more stacks than slots", big, false},
        {"slot count lost", Repeat(4002, 2, 25), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        prefs().DeleteAll();
        if (!c.slotsLost) prefs().SetInt(EnhancedInventory::kSlotsKey, 20);
        logLines.clear();
        EnhancedInventory& bag = Bag(SavedText(c.saved));
        EXPECT_EQ(StacksOf(bag), c.saved);
        bag.SaveInventory();
        EXPECT_EQ(Saved(), SavedText(c.saved));
        EXPECT_FALSE(prefs().HasKey(EnhancedInventory::kBackupKey));
        EXPECT_FALSE(LoggedContaining("加载背包数据失败"));
        if (c.saved.size() >= 20) {
            EXPECT_EQ(bag.AddItem(3001, 1), 0);  // a full bag takes no new stack
            EXPECT_EQ(bag.StackCount(), static_cast<int>(c.saved.size()));
        }
    }
}

// A backup is never written over by a later damaged load: each distinct damaged text is kept.
TEST_F(InventoryTest, later_damaged_loads_never_write_over_a_kept_backup) {
    const std::string first = R"({"items":[{"id":9999,"quantity":1}]})";
    const std::string second = "not a bag";
    for (const std::string& saved : {first, first, second}) {
        // Each session ends with the store's commit (the autosave's or the quit's), which takes the bag
        // and its backup together.
        ASSERT_TRUE(prefs().Save());
        Restart();
        Bag(saved);
    }
    EXPECT_EQ(prefs().GetString(EnhancedInventory::kBackupKey, ""), first);
    EXPECT_EQ(prefs().GetString(std::string(EnhancedInventory::kBackupKey) + "2", ""), second);
    EXPECT_FALSE(prefs().HasKey(std::string(EnhancedInventory::kBackupKey) + "3"));
    EXPECT_TRUE(LoggedContaining("kept under \"EnhancedInventory_Backup2\""));
}

// A bag stored as a blob, or as text that is not UTF-8, is kept under the backup key before the
// bag's first save writes the starter items over it.
TEST_F(InventoryTest, a_bag_stored_as_a_blob_or_as_invalid_utf8_is_kept_before_the_first_save) {
    struct Case {
        const char* name;
        const char* sql;
        std::string bytes;
    };
    const Case cases[] = {
        {"blob", "INSERT OR REPLACE INTO prefs VALUES ('EnhancedInventory', 2, x'7b0001ff')", std::string("{\0\x01\xff", 4)},
        {"invalid UTF-8", "INSERT OR REPLACE INTO prefs VALUES ('EnhancedInventory', 2, CAST(x'7b22c328ff22' AS TEXT))",
         "{\"\xc3(\xff\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs().DeleteAll();
        prefs().SetInt("Other", 1);
        ASSERT_TRUE(prefs().Save());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(prefs().file().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        Restart();
        logLines.clear();
        EnhancedInventory& bag = Bag("");
        EXPECT_EQ(StacksOf(bag), (Stacks{{1001, 3}, {1011, 2}, {1021, 5}}));
        ASSERT_TRUE(prefs().Save());
        Restart();
        EXPECT_EQ(prefs().GetString(EnhancedInventory::kBackupKey, ""), c.bytes);
        EXPECT_EQ(Saved(), SavedText({{1001, 3}, {1011, 2}, {1021, 5}}));
        EXPECT_TRUE(LoggedContaining("kept under \"EnhancedInventory_Backup\""));
    }
}

TEST_F(InventoryTest, a_number_in_place_of_the_bag_is_kept_and_the_starter_items_given) {
    prefs().SetInt(EnhancedInventory::kInventoryKey, 42);
    EnhancedInventory& bag = Bag("");
    EXPECT_EQ(StacksOf(bag), (Stacks{{1001, 3}, {1011, 2}, {1021, 5}}));
    // The number stored under the bag's key is kept in the backup as text.
    EXPECT_EQ(prefs().GetString(EnhancedInventory::kBackupKey, ""), "42");
}

TEST_F(InventoryTest, a_stored_slot_count_outside_the_range_hides_no_stack) {
    prefs().SetInt(EnhancedInventory::kSlotsKey, 3);
    EnhancedInventory& bag = Bag(SavedText(Repeat(4001, 1, 10)));
    // The stored 3 is below the range and is read as 20, so all 10 stacks remain.
    EXPECT_EQ(bag.CurrentSlots(), 20);
    EXPECT_EQ(bag.StackCount(), 10);
    prefs().SetInt(EnhancedInventory::kSlotsKey, 5000);
    // The same bag returns the new value without loading again, so the slot count is read from the
    // store on each call, and 5000 is cut to 50.
    EXPECT_EQ(bag.CurrentSlots(), 50);
}

// The bag that never loaded (no database) and a second copy never write over the stored bag: not on
// a change, not on pause, not when destroyed.
TEST_F(InventoryTest, a_bag_that_never_loaded_and_a_duplicate_never_write_over_the_stored_one) {
    const std::string stored = SavedText({{1003, 4}});
    prefs().SetString(EnhancedInventory::kInventoryKey, stored);
    {
        auto& obj = engine::SceneObject::Create("EnhancedInventory");
        // Made by hand instead of through Bag, this one has no item database and so does not load.
        EnhancedInventory& orphan = obj.AddComponent<EnhancedInventory>();
        EXPECT_FALSE(orphan.loaded());
        // Clearing, pausing and destroying are three moments at which a bag could save. Had any of
        // them written, the stored stack of 1003 would be replaced by an empty list.
        orphan.ClearInventory();
        rt().onPause.Invoke(true);
        engine::DestroyImmediate(obj);
    }
    EXPECT_EQ(Saved(), stored);

    EnhancedInventory& bag = Bag("");
    EXPECT_EQ(StacksOf(bag), (Stacks{{1003, 4}}));
    engine::Ref<engine::SceneObject> second(engine::SceneObject::Create("Second").AddComponent<EnhancedInventory>().sceneObject());
    Step();
    // The second copy is gone after one frame, and Instance still points to the first bag.
    EXPECT_FALSE(second);
    EXPECT_EQ(Saved(), stored);
    EXPECT_EQ(EnhancedInventory::Instance.get(), &bag);
}

}  // namespace
