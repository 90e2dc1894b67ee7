/*
 * Checks items from the asset up to the player: lookup by name, tooltips, stacks, dragging between
 * inventory and equipment, using, dying and respawning, and the binding of skins to bones. A slot
 * holds an item's name and an amount, while the shared data such as stack size and prices lives in
 * an asset found under that name. Whether a slot is empty is decided by its amount, so a used-up
 * slot may still carry a name. Drags go through UIDragAndDropable::SendMessage, where the message
 * name tells the kinds of the two slots and the numbers tell their indexes. The inventory and the
 * equipment sit on the same object, and the equipment is given a link to the inventory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Script/Skill/Item.h"
#include "Script/Skill/PlayerEquipment.h"
#include "Script/Skill/PlayerInventory.h"
#include "Script/Skill/ScriptableItem.h"
#include "Script/Skill/ScriptableSkill.h"
#include "Script/Skill/UIDragAndDropable.h"
#include "Script/Skill/UsableItem.h"
#include "SkillWorld.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"

namespace {
using engine::InputFeed;
using engine::KeyCode;
using game::ItemSlot;
using game::ScriptableItem;

// A usable kind for the tests: counts its uses and is usable while `ready`.
class CountingItem : public game::UsableItem {
public:
    bool ready = true;
    int inventoryUses = 0, equipmentUses = 0, onUsed = 0;
    // Both CanUse overloads give this answer, so one switch decides for the inventory and the
    // equipment alike. Cooldown stands in for any reason not to be usable.
    game::Usability answer() const { return ready ? game::Usability::Usable : game::Usability::Cooldown; }
    game::Usability CanUse(game::PlayerInventory&, int) const override { return answer(); }
    game::Usability CanUse(game::PlayerEquipment&, int, engine::Vector3) const override { return answer(); }
    void Use(game::PlayerInventory& inventory, int index) override {
        ++inventoryUses;
        // The item takes itself off the stack, so a stack that shrinks by one shows that Use ran.
        inventory.slot(index).amount -= 1;
    }
    // Using it from the equipment costs nothing, so a single potion in the hand can be used
    // several times in a test.
    void Use(game::PlayerEquipment&, int, engine::Vector3) override { ++equipmentUses; }
    void OnUsed(game::PlayerInventory&) override { ++onUsed; }
    void OnUsed(game::PlayerEquipment&, engine::Vector3) override { ++onUsed; }
};

class ItemSlots : public skill_test::SkillWorld {
protected:
    // Stacks hold 5 stones, 5 berries or 3 potions; the numbers in the drag cases follow from the
    // 5. The inventory has four slots, which is why the expected texts have four parts.
    void SetUp() override {
        SkillWorld::SetUp();
        Stone = &AddItem<ScriptableItem>("Stone", 5);
        Berry = &AddItem<ScriptableItem>("Berry", 5);
        Potion = &AddItem<CountingItem>("Potion", 3);
        auto& root = engine::SceneObject::Create("Wolf");
        inventory = &root.AddComponent<game::PlayerInventory>();
        equipment = &root.AddComponent<game::PlayerEquipment>();
        // The equipment needs this link for drags that move items between the two.
        equipment->inventory = inventory;
        inventory->slots.resize(4);
        // One slot per slotInfo entry, as both lists are read with the same index.
        equipment->slots.resize(equipment->slotInfo.size());
        player = &root;
    }
    // Writes a JSON asset below the content folder's Resources; the path comes without its ending.
    // The folders are made first because a file stream creates none, and the temporary stream
    // closes at the end of its statement, so the file is complete before it is read.
    void WriteAsset(const std::string& path, const std::string& json) {
        auto file = options.contentDir / "Resources" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }
    // Registers the asset under the item folder and its name, the key by which items are found
    // later. Resources owns the asset; the fixture keeps plain pointers to it.
    template <class T>
    T& AddItem(const std::string& name, int maxStack) {
        auto& asset = static_cast<T&>(
            engine::Resources::Add(std::string(ScriptableItem::ResourceFolder) + "/" + name, std::make_unique<T>()));
        asset.maxStack = maxStack;
        return asset;
    }
    static ItemSlot slot(const char* name, int amount) { return {game::Item(name), amount}; }
    // The inventory's slots as "name:amount" (empty slots as "-").
    std::string carried() const {
        // Goes by the amount alone: a slot with a leftover name and an amount of 0 counts as empty
        // here.
        std::string out;
        for (auto& s : inventory->slots) out += (s.amount > 0 ? s.item.name + ":" + std::to_string(s.amount) : "-") + " ";
        return out;
    }

    ScriptableItem* Stone = nullptr;
    ScriptableItem* Berry = nullptr;
    CountingItem* Potion = nullptr;
    engine::SceneObject* player = nullptr;
    game::PlayerInventory* inventory = nullptr;
    game::PlayerEquipment* equipment = nullptr;
};

TEST_F(ItemSlots, items_are_found_by_asset_name_and_a_missing_name_raises_the_lookup_error) {
    // Compares addresses: the item refers to the registered asset and has no copy of its own.
    EXPECT_EQ(&game::Item("Stone").data(), Stone);
    EXPECT_EQ(game::Item("Stone"), game::Item(*Stone));
    try {
        game::Item("Rock").data();
        FAIL() << "no error";
    } catch (const game::KeyNotFoundError& e) {
        EXPECT_STREQ(e.what(), "There is no ScriptableItem with name=Rock. Make sure that all ScriptableItems are in the "
                               "Resources folder so they are loaded properly.");
    }
}

TEST_F(ItemSlots, assets_are_read_with_the_sell_price_kept_at_most_the_buy_price_and_duplicates_break_the_lookup) {
    // Selling for 50 what costs 10 would make money from nothing, so loading cuts the sell price
    // to 10.
    WriteAsset("Inventory/Food/Honey", R"({"type": "ScriptableItem", "maxStack": 20, "buyPrice": 10, "sellPrice": 50})");
    ScriptableItem* honey = ScriptableItem::Find("Honey");
    ASSERT_NE(honey, nullptr);
    EXPECT_EQ(honey->maxStack, 20);
    EXPECT_EQ(honey->sellPrice, 10);

    // Starts over without the items loaded so far. The asset types are registered again, so that
    // the "type" in the JSON can be turned into an item.
    Restart();
    game::RegisterAssetTypes();
    // The folders differ, but only the last part of the path is the item's name, so the two rings
    // collide.
    WriteAsset("Inventory/Warrior/Ring", R"({"type": "ScriptableItem"})");
    WriteAsset("Inventory/Archer/Ring", R"({"type": "ScriptableItem"})");
    WriteAsset("Inventory/Honey", R"({"type": "ScriptableItem"})");
    EXPECT_EQ(ScriptableItem::Find("Ring"), nullptr);
    EXPECT_EQ(CountLogged("Resources folder contains multiple ScriptableItems with the name Ring. If you are using "
                          "subfolders like 'Warrior/Ring' and 'Archer/Ring', then rename them to "
                          "'Warrior/(Warrior)Ring' and 'Archer/(Archer)Ring' instead."),
              1);
    EXPECT_EQ(ScriptableItem::Find("Honey"), nullptr);  // no dictionary at all
}

TEST_F(ItemSlots, tooltips_fill_their_placeholders_and_an_empty_slot_has_none) {
    Stone->toolTip = "{NAME} buy {BUYPRICE} sell {SELLPRICE} sellable {SELLABLE} x{AMOUNT}";
    Stone->buyPrice = 8;
    Stone->sellPrice = 3;
    Stone->sellable = false;
    // The amount comes from the slot, the other placeholders from the asset, and a false flag is
    // written as No.
    EXPECT_EQ(slot("Stone", 4).ToolTip(), "Stone buy 8 sell 3 sellable No x4");
    EXPECT_EQ(slot("Stone", 0).ToolTip(), "");
    // A usable item fills the cooldown placeholder on top of the common ones. The text is taken
    // from the item here, without a slot, so no amount is involved.
    Potion->toolTip = "{NAME} every {COOLDOWN} s, sellable {SELLABLE}";
    Potion->cooldown = 2.5f;
    EXPECT_EQ(game::Item("Potion").ToolTip(), "Potion every 2.5 s, sellable Yes");
}

TEST_F(ItemSlots, a_stack_grows_up_to_its_size_and_lookups_skip_empty_slots) {
    ItemSlot s = slot("Stone", 4);
    // Returns what really went in: 4 of 5 leaves room for one of the three. A negative amount adds
    // nothing.
    EXPECT_EQ(s.IncreaseAmount(3), 1);
    EXPECT_EQ(s.amount, 5);
    EXPECT_EQ(s.IncreaseAmount(-2), 0);
    ItemSlot overFull = slot("Stone", 7);  // more than its stack size: nothing is taken away
    EXPECT_EQ(overFull.IncreaseAmount(2), 0);
    EXPECT_EQ(overFull.amount, 7);
    // Slot 0 still names a stone but holds none, so the search goes on to slot 2. An item found
    // nowhere gives -1.
    inventory->slots = {slot("Stone", 0), slot("Berry", 2), slot("Stone", 1), {}};
    EXPECT_EQ(inventory->GetItemIndexByName("Stone"), 2);
    EXPECT_EQ(inventory->GetItemIndexByName("Berry"), 1);
    EXPECT_EQ(inventory->GetItemIndexByName("Potion"), -1);
}

// Inventory to inventory: merge, split with a split key held, swap; a drop on itself and out-of-range
// slots change nothing.
TEST_F(ItemSlots, dragging_between_inventory_slots_merges_splits_and_swaps) {
    struct Case {
        const char* name;
        std::vector<ItemSlot> before;
        int from, to;
        bool split;
        const char* after;
    };
    // With stacks of 5, merging 3 into 4 moves one stone and leaves 2 and 5. Splitting 5 moves the
    // smaller half: 2 go, 3 stay. Two slots with the same item merge even while the split key is
    // held, so 3 and 1 become 0 and 4. A split needs an empty target and at least 2 items.
    const std::vector<Case> cases = {
        {"merge 3 into 4", {slot("Stone", 3), slot("Stone", 4), {}, {}}, 0, 1, false, "Stone:2 Stone:5 - - "},
        {"merge into a full stack", {slot("Stone", 3), slot("Stone", 5), {}, {}}, 0, 1, false, "Stone:3 Stone:5 - - "},
        {"merge while splitting", {slot("Stone", 3), slot("Stone", 1), {}, {}}, 0, 1, true, "Stone:0 Stone:4 - - "},
        {"split 5", {slot("Stone", 5), {}, {}, {}}, 0, 2, true, "Stone:3 - Stone:2 - "},
        {"a stack of 1 does not split", {slot("Stone", 1), {}, {}, {}}, 0, 2, true, "Stone:1 - - - "},
        {"no split onto an item", {slot("Stone", 4), slot("Berry", 1), {}, {}}, 0, 1, true, "Stone:4 Berry:1 - - "},
        {"swap", {slot("Stone", 2), slot("Berry", 1), {}, {}}, 0, 1, false, "Berry:1 Stone:2 - - "},
        {"swap into an empty slot", {slot("Stone", 2), {}, {}, {}}, 0, 3, false, "- - - Stone:2 "},
        {"drop on itself", {slot("Stone", 2), {}, {}, {}}, 0, 0, false, "Stone:2 - - - "},
        {"drop on itself while splitting", {slot("Stone", 4), {}, {}, {}}, 0, 0, true, "Stone:4 - - - "},
        {"out of range", {slot("Stone", 2), {}, {}, {}}, 0, 7, false, "Stone:2 - - - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inventory->slots = c.before;
        // Set in each pass, so the key is also released again for the cases without a split. The
        // frame after it lets the input take the new state.
        InputFeed::SetKey(KeyCode::LeftShift, c.split);
        Step();
        // True means that the player has a handler for this message. It does not mean that
        // something moved, as the out-of-range case shows.
        EXPECT_TRUE(game::UIDragAndDropable::SendMessage(*player, "OnDragAndDrop_InventorySlot_InventorySlot", c.from, c.to));
        // Stricter than carried(): only a slot without name and amount counts as "-". A stack
        // merged away therefore shows as "Stone:0", while a swap leaves a truly blank slot.
        std::string got;
        for (auto& s : inventory->slots)
            got += (s.item.name.empty() && s.amount == 0 ? "-" : s.item.name + ":" + std::to_string(s.amount)) + " ";
        EXPECT_EQ(got, c.after);
    }
}

// Inventory and equipment: same items merge into the target; otherwise only taking off into an empty
// inventory slot moves anything (nothing is put on from the inventory, whatever the slot's category).
TEST_F(ItemSlots, dragging_between_inventory_and_equipment_only_takes_off_or_merges) {
    // carried is put into inventory slot 0 and worn into equipment slot 1, whichever of them the
    // drag starts from.
    struct Case {
        const char* name;
        const char* message;
        ItemSlot carried, worn;
        int carriedAfter, wornAfter;
        const char* carriedName;
    };
    const int head = 1;
    // Merging fills the target up to 5: 2 carried onto 4 worn leaves 1 and 5, and 3 worn onto 4
    // carried leaves 5 and 2. Dragging an empty inventory slot onto a worn item takes that item
    // off, just like the drag the other way.
    const Case cases[] = {
        {"put on from the inventory", "OnDragAndDrop_InventorySlot_EquipmentSlot", slot("Stone", 2), {}, 2, 0, "Stone"},
        {"put on over a worn item", "OnDragAndDrop_InventorySlot_EquipmentSlot", slot("Stone", 2), slot("Berry", 1), 2, 1, "Stone"},
        {"merge into the worn stack", "OnDragAndDrop_InventorySlot_EquipmentSlot", slot("Stone", 2), slot("Stone", 4), 1, 5, "Stone"},
        {"an empty inventory slot takes the worn item", "OnDragAndDrop_InventorySlot_EquipmentSlot", {}, slot("Berry", 1), 1, 0, "Berry"},
        {"take off into an empty slot", "OnDragAndDrop_EquipmentSlot_InventorySlot", {}, slot("Berry", 3), 3, 0, "Berry"},
        {"take off onto another item", "OnDragAndDrop_EquipmentSlot_InventorySlot", slot("Stone", 1), slot("Berry", 3), 1, 3, "Stone"},
        {"merge into the carried stack", "OnDragAndDrop_EquipmentSlot_InventorySlot", slot("Stone", 4), slot("Stone", 3), 5, 2, "Stone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inventory->slots[0] = c.carried;
        equipment->slots[head] = c.worn;
        // The indexes go in as source and target, so their order has to follow the order of the
        // two kinds in the message name.
        const bool inventoryFirst = std::string(c.message).find("_InventorySlot_Equipment") != std::string::npos;
        game::UIDragAndDropable::SendMessage(*player, c.message, inventoryFirst ? 0 : head, inventoryFirst ? head : 0);
        EXPECT_EQ(inventory->slots[0].amount, c.carriedAfter);
        EXPECT_EQ(equipment->slots[head].amount, c.wornAfter);
        if (c.carriedAfter > 0) EXPECT_EQ(inventory->slots[0].item.name, c.carriedName);
    }
    // Out of range and a message nobody takes change nothing.
    inventory->slots[0] = slot("Stone", 1);
    game::UIDragAndDropable::SendMessage(*player, "OnDragAndDrop_EquipmentSlot_InventorySlot", 40, 0);
    // The player has no handler for drags from the skill bar, so the send reports false.
    EXPECT_FALSE(game::UIDragAndDropable::SendMessage(*player, "OnDragAndDrop_SkillbarSlot_InventorySlot", 0, 1));
    EXPECT_EQ(carried(), "Stone:1 - - - ");
}

TEST_F(ItemSlots, using_an_item_needs_a_usable_kind_that_is_ready) {
    inventory->slots = {slot("Potion", 2), slot("Stone", 3), slot("Potion", 0), {}};
    // One use runs Use and then OnUsed once each, and the potion takes itself from 2 to 1.
    inventory->UseItem(0);
    EXPECT_EQ(Potion->inventoryUses, 1);
    EXPECT_EQ(Potion->onUsed, 1);
    EXPECT_EQ(inventory->slots[0].amount, 1);
    // While the item is on cooldown the call does nothing. It is made ready again straight after,
    // so the calls below fail for their own reasons and not for this one.
    Potion->ready = false;
    inventory->UseItem(0);
    Potion->ready = true;
    inventory->UseItem(1);   // a plain item: nothing
    inventory->UseItem(2);   // an empty slot
    inventory->UseItem(-1);  // out of range
    inventory->UseItem(9);
    EXPECT_EQ(Potion->inventoryUses, 1);
    EXPECT_EQ(carried(), "Potion:1 Stone:3 - - ");
}

TEST_F(ItemSlots, dropping_death_and_respawn_empty_and_refill_the_slots) {
    inventory->slots = {slot("Stone", 2), slot("Berry", 1), slot("Stone", 4), {}};
    // Dragging a slot out of the window clears it; the other slots keep their places and don't
    // move up.
    EXPECT_TRUE(game::UIDragAndDropable::SendMessage(*player, "OnDragAndClear_InventorySlot", 1));
    EXPECT_EQ(carried(), "Stone:2 - Stone:4 - ");
    // Default items are matched to slots by position; an entry without an item leaves its slot
    // empty.
    inventory->defaultItems = {{Berry, 3}, {}};
    equipment->slots[4] = slot("Stone", 1);
    equipment->slotInfo[1].defaultItem = {Stone, 1};
    // Death empties both sets of slots. Respawning then fills them from the defaults only, so the
    // stones carried before are lost, and equipment slot 4, which has no default, stays empty.
    inventory->OnDeath();
    equipment->OnDeath();
    EXPECT_EQ(carried(), "- - - - ");
    EXPECT_EQ(equipment->slots[4].amount, 0);
    inventory->OnRespawn();
    equipment->OnRespawn();
    EXPECT_EQ(carried(), "Berry:3 - - - ");
    EXPECT_EQ(equipment->slots[1].item.name, "Stone");
    EXPECT_EQ(equipment->slots[1].amount, 1);
    EXPECT_EQ(equipment->slots[4].amount, 0);
}

// The right hand's usable item is used while the primary button is held over the game with the cursor
// locked: once a press unless it keeps using; an empty hand holding an old name is left alone.
TEST_F(ItemSlots, the_right_hand_item_is_used_while_the_button_is_held_with_the_cursor_locked) {
    const int hand = 4;
    // The index is only good as long as slot 4 is the right hand, so the test stops here if the
    // slot layout changes.
    ASSERT_EQ(equipment->slotInfo[hand].requiredCategory, "RightHand");
    equipment->slots[hand] = slot("Potion", 1);
    Potion->cooldown = 2;
    InputFeed::SetMouseButton(0, true);
    Step(3);
    EXPECT_EQ(Potion->equipmentUses, 0);  // the cursor is free
    // Released for a frame, so that the next press counts as a new one; the first was made while
    // the cursor was free.
    InputFeed::SetMouseButton(0, false);
    Step();
    engine::Input::setCursorLockState(engine::CursorLockMode::Locked);
    InputFeed::SetMouseButton(0, true);
    Step(3);
    EXPECT_EQ(Potion->equipmentUses, 1);
    // The end of use is the moment of use plus the cooldown of 2 seconds. The tolerance covers the
    // frames that have run since.
    EXPECT_NEAR(equipment->usageEndTime, now() + 2, 0.1);
    // From now on a held button uses the item in each frame: three frames make 1 into 4. The
    // cooldown of 2 seconds does not hold it back because this test item answers by its ready flag
    // alone.
    Potion->keepUsingWhileButtonDown = true;
    Step(3);
    EXPECT_EQ(Potion->equipmentUses, 4);
    equipment->slots[hand].amount = 0;
    // No asset has this name, so looking it up would raise the lookup error. The amount has to be
    // checked first.
    equipment->slots[hand].item.name = "Gone";
    Step(3);
    EXPECT_EQ(Potion->equipmentUses, 4);
    EXPECT_FALSE(LoggedContaining("Exception"));
    InputFeed::SetMouseButton(0, false);
    // The cursor lock and the button are engine-wide input state, so both are put back.
    engine::Input::setCursorLockState(engine::CursorLockMode::None);
}

TEST_F(ItemSlots, a_skin_is_bound_to_the_recorded_bones_by_name) {
    auto& root = engine::SceneObject::Create("Eagle");
    // Kept off until the bones are set, because the equipment records the bones of the skins below
    // it when it comes to life.
    root.SetActive(false);
    auto& hips = engine::SceneObject::Create("Hips", &root);
    auto& wing = engine::SceneObject::Create("Wing", &hips);
    auto& body = engine::SceneObject::Create("Body", &root).AddComponent<engine::SkinnedMeshRenderer>();
    body.setBones({&hips.transform(), &wing.transform()});
    auto& eq = root.AddComponent<game::PlayerEquipment>();
    root.SetActive(true);
    ASSERT_EQ(eq.skinBones.size(), 2u);

    auto& skinRoot = engine::SceneObject::Create("Skin");
    // Another object with the same name as the player's hips. Replacing must go by name and swap
    // in the player's own bone.
    auto& otherHips = engine::SceneObject::Create("Hips", &skinRoot);
    auto& tail = engine::SceneObject::Create("Tail", &skinRoot);
    auto& skin = skinRoot.AddComponent<engine::SkinnedMeshRenderer>();
    skin.setBones({&otherHips.transform()});
    EXPECT_TRUE(eq.CanReplaceAllBones(skin));
    eq.ReplaceAllBones(skin);
    EXPECT_EQ(skin.bones().front(), &hips.transform());
    // The player has no tail. The check says so beforehand, yet replacing still binds the hips,
    // keeps the skin's own tail in its place and logs a warning.
    skin.setBones({&otherHips.transform(), &tail.transform()});
    EXPECT_FALSE(eq.CanReplaceAllBones(skin));
    eq.ReplaceAllBones(skin);
    EXPECT_EQ(skin.bones()[0], &hips.transform());
    EXPECT_EQ(skin.bones()[1], &tail.transform());
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "Skin bone Tail not found in original player bones. Make sure to check "
                                                  "CanReplaceAllBones before."));
}

}  // namespace
