/*
 * Tests the skill screens from the outside: simulated key presses, button presses and stepped
 * frames go in, and the state of skills, items and slot widgets is read back. Tests that need an
 * animal register their skills and items first, then build the animal and the view, and step so
 * that the view can fill its slots. A slot on the bar holds just a name, which the view resolves
 * to a skill, an inventory item or an equipment item. The last two tests cover the helpers that
 * balance child counts and place panels on the canvas.
 */
#include <gtest/gtest.h>

#include <string>

#include "Script/Skill/PassiveSkill.h"
#include "Script/Skill/SkillbarHotKeys.h"
#include "Script/Skill/UIKeepInScreen.h"
#include "Script/Skill/UIPosition.h"
#include "Script/Skill/UISkillList.h"
#include "Script/Skill/UISkillSlot.h"
#include "Script/Skill/UISkillbar.h"
#include "Script/Skill/UISkills.h"
#include "Script/Skill/UIUtils.h"
#include "Script/Skill/UsableItem.h"
#include "Script/UI/GameSceneUI.h"
#include "SkillScreensWorld.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/InputField.h"

namespace {
using engine::InputFeed;
using engine::KeyCode;
using game::UISkillbarSlot;

// Usable in every situation, so whether it gets used depends on the caller alone. Both Use
// overloads feed one counter and take nothing from the stack, so a double use shows up as 2.
class CountingItem : public game::UsableItem {
public:
    int uses = 0;
    game::Usability CanUse(game::PlayerInventory&, int) const override { return game::Usability::Usable; }
    game::Usability CanUse(game::PlayerEquipment&, int, engine::Vector3) const override { return game::Usability::Usable; }
    void Use(game::PlayerInventory&, int) override { ++uses; }
    void Use(game::PlayerEquipment&, int, engine::Vector3) override { ++uses; }
};

class SkillScreens : public skill_test::SkillScreensWorld {
protected:
    // Holds the key for one Step call and then lets it go, so that a later press of the same key
    // counts as a new one. The steps after the release give the press time to take effect before
    // the caller checks anything.
    void Press(KeyCode key) {
        InputFeed::SetKey(key, true);
        Step();
        InputFeed::SetKey(key, false);
        Step(3);
    }
    // A skill bar view on the canvas, its slots made on its first frame.
    game::UISkillbar& MakeBarView() {
        // The panel, prefab and content must be wired before the Step below, because the view
        // makes its slots from them on its first frame.
        auto& obj = engine::SceneObject::Create("Skillbar", canvas);
        auto& view = obj.AddComponent<game::UISkillbar>();
        view.panel = obj;
        view.slotPrefab = slotPrefab();
        view.content = child(obj, "Content");
        Step();
        return view;
    }
    // Counts from 0, so the slot of key 1 is index 0. The slot must already exist: neither the
    // child nor its component is checked for null.
    UISkillbarSlot& barSlot(game::UISkillbar& view, int i) { return *view.content->child(i).GetComponent<UISkillbarSlot>(); }
};

// Keys 1 to 6 of a bar over four skills and an item: keys 1 to 4 cast their skills, key 5 uses the
// inventory item its slot names, key 6 (an empty slot) does nothing. The keys component of the animal
// stands down while the bar view is there.
TEST_F(SkillScreens, hot_keys_one_to_six_cast_the_slot_skill_and_an_item_slot_uses_its_item) {
    for (const char* name : {"Claw", "Dash", "Frost", "Home"}) AddPlainSkill(name, 30);
    auto& potion = AddItem<CountingItem>("Potion");
    auto& skills = MakeBarPlayer({"Claw", "Dash", "Frost", "Home"});
    // With both this component and the view present, a key handled by both would use the potion
    // twice. The count of exactly 1 below rules that out.
    skills.sceneObject().AddComponent<game::SkillbarHotKeys>().skillbar = bar();
    game::UISkillbar& view = MakeBarView();
    ASSERT_EQ(view.content->childCount(), 6);
    // The potion lies at inventory index 2 while bar slot 4 refers to it, so it can only be found
    // by name, not by a matching index.
    inventory().slots[2] = {game::Item("Potion"), 3};
    bar().slots[4].reference = "Potion";
    const KeyCode keys[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4, KeyCode::Alpha5, KeyCode::Alpha6};
    for (int i = 0; i < 6; ++i) Press(keys[i]);
    // The cooldown is 30 seconds and more than 25 must be left, which leaves room for the time
    // that the six presses take.
    for (int i = 0; i < 4; ++i) EXPECT_GT(skills.skills[static_cast<std::size_t>(i)].CooldownRemaining(), 25) << i;
    EXPECT_EQ(potion.uses, 1);
    EXPECT_EQ(bar().slots[5].reference, "");
    // A second press while the skill cools down casts nothing.
    const float cooldownEnd = skills.skills[0].cooldownEnd;
    // A new cast would move the end of the cooldown to a later time, so an unchanged end proves
    // that none began.
    Press(KeyCode::Alpha1);
    EXPECT_EQ(skills.skills[0].cooldownEnd, cooldownEnd);
}

TEST_F(SkillScreens, a_focused_text_field_keeps_the_hot_keys_from_casting) {
    AddPlainSkill("Claw", 30);
    auto& skills = MakeBarPlayer({"Claw"});
    MakeBarView();
    auto& field = child(*canvas, "Name").AddComponent<engine::InputField>();
    field.ActivateInputField();
    Step();
    // Stops here if the field has no focus, as the key press below would then say nothing about
    // typing.
    ASSERT_TRUE(field.isFocused());
    Press(KeyCode::Alpha1);
    EXPECT_EQ(skills.skills[0].CooldownRemaining(), 0);
}

// What each slot shows: a skill before an item of the same name, an inventory item with its amount, an
// equipment item without a click action, and a name of nothing cleared.
TEST_F(SkillScreens, the_bar_shows_skills_before_items_and_clears_names_of_nothing) {
    AddPlainSkill("Claw", 10);
    AddPlainSkill("Still", 0);
    // Shares its name with the first skill and is put into the inventory below, so slot 0 has two
    // candidates. The tooltip "Claw Lv. 1" and the hidden amount show that the skill won.
    auto& claw = AddItem<game::ScriptableItem>("Claw");
    auto& berry = AddItem<game::ScriptableItem>("Berry");
    // The placeholders are filled from the inventory slot: the name Berry and the amount 4 give
    // "Berry x4".
    berry.toolTip = "{NAME} x{AMOUNT}";
    AddItem<game::ScriptableItem>("Helmet");
    (void)claw;
    auto& skills = MakeBarPlayer({"Claw", "Still"});
    game::UISkillbar& view = MakeBarView();
    inventory().slots[0] = {game::Item("Claw"), 1};
    inventory().slots[1] = {game::Item("Berry"), 4};
    equipment().slots[1] = {game::Item("Helmet"), 1};
    bar().slots[2].reference = "Berry";
    bar().slots[3].reference = "Helmet";
    bar().slots[4].reference = "Nothing";
    skills.StartCast(0);
    Step(2);

    UISkillbarSlot& skill = barSlot(view, 0);
    EXPECT_TRUE(skill.tooltip->enabled());
    EXPECT_EQ(skill.tooltip->text, "Claw Lv. 1");
    EXPECT_TRUE(skill.cooldownOverlay->activeSelf());
    EXPECT_EQ(skill.cooldownText->text, "10");
    // With a cooldown of 10 seconds, a fill above 0.9 means that more than 9 seconds are left.
    EXPECT_GT(skill.cooldownCircle->fillAmount(), 0.9f);
    EXPECT_FALSE(skill.amountOverlay->activeSelf());
    EXPECT_FALSE(skill.button->interactable());  // cooling down
    // The drag object carries its slot index as its name.
    EXPECT_EQ(skill.dragAndDropable->sceneObject().name(), "0");

    UISkillbarSlot& still = barSlot(view, 1);
    EXPECT_EQ(still.cooldownCircle->fillAmount(), 0);  // no cooldown at all
    EXPECT_TRUE(still.button->interactable());

    UISkillbarSlot& item = barSlot(view, 2);
    EXPECT_EQ(item.tooltip->text, "Berry x4");
    EXPECT_TRUE(item.amountOverlay->activeSelf());
    EXPECT_EQ(item.amountText->text, "4");
    EXPECT_TRUE(item.button->onClick.HasListeners());

    UISkillbarSlot& worn = barSlot(view, 3);
    EXPECT_TRUE(worn.tooltip->enabled());
    EXPECT_FALSE(worn.button->onClick.HasListeners());
    EXPECT_FALSE(worn.amountOverlay->activeSelf());

    UISkillbarSlot& nothing = barSlot(view, 4);
    EXPECT_EQ(bar().slots[4].reference, "");
    EXPECT_FALSE(nothing.tooltip->enabled());
    EXPECT_FALSE(nothing.dragAndDropable->dragable);
    // The image of an empty slot is made fully transparent.
    EXPECT_EQ(nothing.image->color.a, 0);
}

// The HUD's list: one slot per skill (up to its parents), the learned state, level and cooldown after
// a second, an upgrade button while the skill can be upgraded; building it again for a new animal
// leaves one set of slots.
TEST_F(SkillScreens, the_skill_list_shows_learned_state_level_and_upgrades_through_the_skill_rule) {
    AddPlainSkill("Claw", 8, true, 2);
    AddPlainSkill("Frost", 8, false, 2);
    // A third skill for a list with two parents: it gets no slot, hence the expected size of 2.
    AddPlainSkill("Home", 8);
    auto& skills = MakeBarPlayer({"Claw", "Frost", "Home"});
    engine::SceneObject::Create("HUD", canvas).AddComponent<game::GameSceneUI>();  // its push refreshes the list
    auto& obj = engine::SceneObject::Create("SkillList", canvas);
    auto& list = obj.AddComponent<game::UISkillList>();
    list.panel = obj;
    list.slotPrefab = slotPrefab();
    for (int i = 0; i < 2; ++i) list.skillListTrans.emplace_back(child(obj, ("Slot" + std::to_string(i)).c_str()));
    Step();  // the bar fills its slots
    // Called twice in a row, as for two animals. Slots left over from the first call would give
    // the parent two children.
    list.ResetPlayerSkill();
    list.ResetPlayerSkill();
    Step();
    ASSERT_EQ(list.skillBarSlots.size(), 2u);
    EXPECT_EQ(list.skillListTrans[0]->childCount(), 1);
    // Goes past one second, since the list shows its state on a slower beat than every frame.
    Advance(1.1f);
    UISkillbarSlot& claw = *list.skillBarSlots[0];
    UISkillbarSlot& frost = *list.skillBarSlots[1];
    EXPECT_FALSE(claw.unlernedOverlay->activeSelf());
    // Here the amount text holds the skill level, while on the bar it holds the item count.
    EXPECT_EQ(claw.amountText->text, "1");
    EXPECT_TRUE(frost.unlernedOverlay->activeSelf());
    EXPECT_FALSE(frost.amountOverlay->activeSelf());
    EXPECT_TRUE(frost.upgradeButton->sceneObject().activeSelf());
    // Nothing is stepped between the press and the checks, so the press itself must both raise the
    // level and refresh the slot.
    frost.upgradeButton->Press();
    EXPECT_EQ(skills.skills[1].level, 1);
    EXPECT_FALSE(frost.unlernedOverlay->activeSelf());
    frost.upgradeButton->Press();
    EXPECT_EQ(skills.skills[1].level, 2);
    EXPECT_FALSE(frost.upgradeButton->sceneObject().activeSelf());  // at its maximum
    skills.StartCast(0);
    // About 6.9 of the 8 seconds remain after this, a fill near 0.86, well above the 0.5 checked.
    Advance(1.1f);
    EXPECT_TRUE(claw.cooldownOverlay->activeSelf());
    EXPECT_GT(claw.cooldownCircle->fillAmount(), 0.5f);
}

TEST_F(SkillScreens, the_skill_window_offers_learn_for_a_new_skill_and_upgrade_for_a_learned_one) {
    AddPlainSkill("Claw", 8);
    AddPlainSkill("Frost", 8, false);
    // Learned from the start, so its disabled button below comes from being passive and not from
    // being unlearned.
    AddSkill<game::PassiveSkill>("Fur").learnDefault = true;
    auto& skills = MakeBarPlayer({"Claw", "Frost", "Fur"});
    engine::Templates::Register("Test/SkillSlot", [](engine::SceneObject& root) {
        root.AddComponent<engine::UiRect>();
        auto& view = root.AddComponent<game::UISkillSlot>();
        view.dragAndDropable = root.AddComponent<game::UIDragAndDropable>();
        view.button = child(root, "Cast").AddComponent<engine::Button>();
        view.nameText = child(root, "Name").AddComponent<engine::Text>();
        view.descriptionText = child(root, "Description").AddComponent<engine::Text>();
        auto& upgrade = child(root, "Upgrade");
        view.upgradeButton = upgrade.AddComponent<engine::Button>();
        // The view has no field for this label; the test finds it by searching below the upgrade
        // button.
        child(upgrade, "Text").AddComponent<engine::Text>();
        view.unlockedOverlay = child(root, "Locked");
    });
    auto& obj = engine::SceneObject::Create("Skills", canvas);
    auto& window = obj.AddComponent<game::UISkills>();
    window.slotPrefab = engine::Resources::Load<engine::SceneObject>("Test/SkillSlot");
    // The window object is its own content, so its children are exactly the skill rows, in skill
    // order.
    window.content = obj;
    Step();
    ASSERT_EQ(obj.childCount(), 3);
    // Looks the row up anew on each call, so no reference is kept across a step in which rows
    // might be replaced.
    auto row = [&](int i) -> game::UISkillSlot& { return *obj.child(i).GetComponent<game::UISkillSlot>(); };
    auto label = [&](int i) { return row(i).upgradeButton->sceneObject().GetComponentInChildren<engine::Text>()->text; };
    EXPECT_EQ(row(0).nameText->text, "Claw Lv. 1");
    EXPECT_EQ(label(0), "Upgrade");
    EXPECT_EQ(label(1), "Learn");
    EXPECT_TRUE(row(1).unlockedOverlay->activeSelf());
    EXPECT_FALSE(row(1).button->interactable());
    EXPECT_FALSE(row(2).button->interactable());  // passive
    EXPECT_FALSE(row(2).dragAndDropable->dragable);
    row(1).upgradeButton->Press();
    Step();
    EXPECT_EQ(skills.skills[1].level, 1);
    EXPECT_EQ(label(1), "Upgrade");
    EXPECT_EQ(row(1).nameText->text, "Frost Lv. 1");
}

TEST_F(SkillScreens, balancing_makes_the_parent_hold_exactly_the_amount) {
    auto& parent = child(*canvas, "Content");
    game::UIUtils::BalancePrefabs(*slotPrefab(), 4, parent);
    EXPECT_EQ(parent.childCount(), 4);
    game::UIUtils::BalancePrefabs(*slotPrefab(), 1, parent);
    EXPECT_EQ(parent.childCount(), 1);  // the extra copies are off the parent at once
    // Lets a frame pass after the removal, then asks for the count already present: nothing may be
    // added or taken away.
    Step();
    game::UIUtils::BalancePrefabs(*slotPrefab(), 1, parent);
    EXPECT_EQ(parent.childCount(), 1);
}

// The two placement helpers on a 2400 x 1080 screen.
TEST_F(SkillScreens, placement_helpers_keep_panels_in_the_screen_and_below_the_safe_area) {
    engine::Screen::SetResolution(2400, 1080);
    auto& panel = child(*canvas, "Panel");
    panel.GetComponent<engine::UiRect>()->setSizeDelta({200, 100});
    panel.transform().setLocalPosition({750, 0, 0});
    auto& keep = panel.AddComponent<game::UIKeepInScreen>();
    // Makes the helper work in canvas units. Half the canvas is 800 and half the panel is 100, so
    // x may be at most 700, and 750 is pulled back by 50. Against half the screen in pixels, 1200,
    // the panel would not have moved.
    keep.IsOverlay = false;
    Step();
    EXPECT_FLOAT_EQ(panel.transform().localPosition().x, 700);  // the canvas is 1600 wide

    struct Case {
        engine::Vector2 anchorMin, anchorMax;
        engine::Vector2 expected;
    };
    const Case cases[] = {
        {{0.5f, 1}, {0.5f, 1}, {0, -40}},      // top centre
        {{0, 1}, {0, 1}, {-640, -40}},         // top left
        {{1, 0.5f}, {1, 0.5f}, {640, -40}},    // right
        {{0.5f, 0}, {0.5f, 0}, {0, 20}},       // bottom: no inset
    };
    // Takes 60 pixels off the screen height. With the offset of 20, the bottom case stays at 20
    // and the others end at 20 - 60 = -40.
    engine::Screen::SetSafeArea({0, 0, 2400, 1020});
    for (const Case& c : cases) {
        // A fresh container for each case, so no anchor or position carries over from the one
        // before.
        auto& obj = child(*canvas, "Container");
        auto& rect = *obj.GetComponent<engine::UiRect>();
        rect.setAnchorMin(c.anchorMin);
        rect.setAnchorMax(c.anchorMax);
        auto& position = obj.AddComponent<game::UIPosition>();
        position.ContainerUGUI = rect;
        position.Offset = {0, 20};
        Step();
        EXPECT_EQ(rect.anchoredPosition(), c.expected);
    }
    auto& stretch = child(*canvas, "Stretch");
    auto& rect = *stretch.GetComponent<engine::UiRect>();
    rect.setAnchorMin({0, 0});
    rect.setAnchorMax({1, 1});
    auto& position = stretch.AddComponent<game::UIPosition>();
    position.ContainerUGUI = rect;
    position.Offset = {0, 20};
    Step();
    // A stretched rect is moved by its top edge alone: 60 for the inset plus 20 for the offset
    // gives -80, and the bottom edge stays at 0.
    EXPECT_FLOAT_EQ(rect.offsetMax().y, -80);
    EXPECT_FLOAT_EQ(rect.offsetMin().y, 0);
    // The screen values are set through static calls and don't belong to this test's objects, so
    // the reduced safe area is not left behind for the next test.
    engine::Screen::SetSafeArea({0, 0, 2400, 1080});
    engine::Screen::SetResolution(1920, 1080);
}

}  // namespace
