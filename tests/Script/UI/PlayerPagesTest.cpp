/*
 * Runs the player's pages against stored preferences and a player with skills: attribute upgrades,
 * skill cards, tool tips, the speed gear and the gender toggles. The tests build the objects a
 * page needs, call or press what a player would, and read back both the page and the state behind
 * it. Attribute levels and the gender live in the preferences, so tests set or check them there,
 * past the page. The skills page and the gender controller are built switched off and switched on
 * once their fields are wired.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../Skill/SkillScreensWorld.h"
#include "Script/Analytics/AnalyticsManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/UISkillPanelSlot.h"
#include "Script/UI/AnimalSpeed.h"
#include "Script/UI/AttributesContentUI.h"
#include "Script/UI/GenderController.h"
#include "Script/UI/SkillContentUI.h"
#include "engine/ui/Toggle.h"
#include "engine/util/PreferenceStore.h"
#include "packages/analytics/Sdk.h"

namespace {
using game::PlayerPrefsKey;

class PlayerPages : public skill_test::SkillScreensWorld {
protected:
    engine::Text& text(engine::SceneObject& parent, const char* name) { return child(parent, name).AddComponent<engine::Text>(); }

    // The attribute page with its statistics and the four rows.
    game::AttributesContentUI& MakeAttributePage() {
        // The fields are wired before Step, so the page's first frame finds them. Rows are added
        // in id order because the test uses the attribute id as the index into attributUIs.
        auto& obj = engine::SceneObject::Create("Attributes", canvas);
        auto& page = obj.AddComponent<game::AttributesContentUI>();
        page.levelText = text(obj, "Level");
        page.healthText = text(obj, "Health");
        page.damageText = text(obj, "Damage");
        page.moveSpeedText = text(obj, "Speed");
        for (int i = 0; i < PlayerPrefsKey::Attribute::Count; ++i)
            page.attributUIs.push_back({text(obj, "RowLevel"), text(obj, "RowCost")});
        Step();
        return page;
    }
};

// The price of an upgrade is the table's entry for the attribute's level (the last entry beyond the
// table); coins exactly equal to it buy it and leave 0, one coin less buys nothing.
TEST_F(PlayerPages, an_attribute_upgrade_costs_the_table_entry_for_its_level_and_refuses_with_too_few_coins) {
    std::vector<nlohmann::json> resources;
    const int token = analytics::Sdk::Events().AddListener([&](const analytics::EventRecord& r) {
        if (r.kind == analytics::EventKind::Resource) resources.push_back(r.fields);
    });
    // Set before the manager exists, so that its start-up finds an SDK that will initialise; the
    // two frames let this finish before the first purchase is reported.
    analytics::Sdk::SetInitSucceeds(true);
    engine::SceneObject::Create("AnalyticsManager").AddComponent<game::AnalyticsManager>();
    Step(2);
    game::AttributesContentUI& page = MakeAttributePage();
    struct Case {
        int id, level, cost;
    };
    // Level 40 lies beyond the table and pays its last entry, 2500, the same price as level 14.
    const Case cases[] = {{0, 1, 20}, {2, 5, 210}, {3, 14, 2500}, {1, 40, 2500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        rt().prefs().SetInt("AttLevel" + std::to_string(c.id), c.level);
        // Adding the difference sets the balance to one coin below the price from any starting
        // amount: for a cost of 20 and a balance of 5 it adds 14, giving 19.
        PlayerPrefsKey::AddGameCoins(c.cost - 1 - PlayerPrefsKey::GetGameCoins());
        page.UpgradeAttribute(c.id);
        EXPECT_EQ(PlayerPrefsKey::GetAttributeLevel(c.id), c.level);
        EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), c.cost - 1);
        EXPECT_EQ(page.attributUIs[static_cast<std::size_t>(c.id)].upgradeCoinText->color, page.colorNoCoin);
        // Neither the page nor a frame is run between this and the colour check, so the page has
        // to follow a change of coins by itself.
        PlayerPrefsKey::AddGameCoins(1);
        EXPECT_EQ(page.attributUIs[static_cast<std::size_t>(c.id)].upgradeCoinText->color, page.colorNormal);
        page.UpgradeAttribute(c.id);
        EXPECT_EQ(PlayerPrefsKey::GetAttributeLevel(c.id), c.level + 1);
        EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 0);
        EXPECT_EQ(page.attributUIs[static_cast<std::size_t>(c.id)].levelText->text, std::to_string(c.level + 1));
        ASSERT_FALSE(resources.empty());
        // The event read here is the newest one, so it belongs to the upgrade just bought; a spent
        // amount is reported as a "Sink".
        EXPECT_EQ(resources.back()["flow"], "Sink");
        EXPECT_EQ(resources.back()["currency"], "Gold");
        EXPECT_EQ(resources.back()["itemType"], "Attribute");
        EXPECT_EQ(resources.back()["itemId"], "UpgradeAttribute" + std::to_string(c.id));
    }
    // One event for each of the four bought upgrades: the refused attempts and the direct
    // AddGameCoins calls must report none.
    EXPECT_EQ(resources.size(), 4u);
    EXPECT_EQ(page.healthText->text, std::to_string(PlayerPrefsKey::MaxHealth()));
    // There is no row 7, so the id has to be refused with a log message before it is used as an
    // index.
    page.UpgradeAttribute(7);
    EXPECT_TRUE(LoggedContaining("has no attribute 7"));
    // The listener captured the local vector by reference; left registered, it would write to a
    // dead object on the next event.
    analytics::Sdk::Events().RemoveListener(token);
}

// The skills page: a skill at level 0 that cannot be learned yet shows the overlay and the level it
// needs; one that can shows the upgrade button; the card upgrades the skill it shows.
TEST_F(PlayerPages, the_skills_page_shows_what_each_skill_needs_and_upgrades_the_skill_of_its_card) {
    auto& claw = AddPlainSkill("Claw", 5, true, 3);
    // The requirement grows by the bonus for each level after the first: level 1 needs 1, level 2
    // needs 1 + 10 = 11.
    claw.requiredLevel = {.baseValue = 1, .bonusPerLevel = 10};
    claw.toolTip = "{NAME}\nLevel {LEVEL}\nDamage 5\nCooldown {COOLDOWN}";
    AddPlainSkill("Frost", 5, false).requiredLevel = {.baseValue = 8, .bonusPerLevel = 0};
    AddPlainSkill("Dash", 5, false).requiredLevel = {.baseValue = 1, .bonusPerLevel = 0};
    auto& skills = MakeBarPlayer({"Claw", "Frost", "Dash"});
    auto& obj = engine::SceneObject::Create("SkillsPage", canvas);
    // The cards are children of this object, so neither they nor the page become active before
    // their fields and the slot list are filled.
    obj.SetActive(false);
    auto& page = obj.AddComponent<game::SkillContentUI>();
    for (int i = 0; i < 4; ++i) {
        auto& cardObj = child(obj, "Card");
        auto& card = cardObj.AddComponent<game::UISkillPanelSlot>();
        // The first three cards show skills 1, 2 and 0 (Frost, Dash, Claw), so code that confused
        // a card's position with its skillIndex would fail below. Index 9 checks that a card
        // without a skill does no harm to the others.
        card.skillIndex = i == 3 ? 9 : (i + 1) % 3;  // cards in another order; the last names no skill
        card.unlernedOverlay = child(cardObj, "Locked");
        card.unlernedCondition = text(cardObj, "LockedLevel");
        card.upgradeConditionText = text(cardObj, "Needs");
        card.upgradeButton = child(cardObj, "Upgrade").AddComponent<engine::Button>();
        card.amountText = text(cardObj, "Amount");
        card.tipsText = text(cardObj, "Tips");
        page.skillPanelSlots.emplace_back(card);
    }
    obj.SetActive(true);
    Step();
    auto& frost = *page.skillPanelSlots[0];
    auto& dash = *page.skillPanelSlots[1];
    auto& clawCard = *page.skillPanelSlots[2];
    EXPECT_TRUE(frost.unlernedOverlay->activeSelf());
    EXPECT_EQ(frost.unlernedCondition->text, "8");
    EXPECT_FALSE(frost.upgradeButton->sceneObject().activeSelf());
    EXPECT_FALSE(dash.unlernedOverlay->activeSelf());
    EXPECT_TRUE(dash.upgradeButton->sceneObject().activeSelf());
    EXPECT_EQ(clawCard.amountText->text, "1/3");
    EXPECT_TRUE(clawCard.upgradeConditionText->sceneObject().activeSelf());  // needs player level 11
    // The name and level lines of the tool tip are gone, {COOLDOWN} has become a value, and the
    // last line ends in a newline although the tool tip has none there.
    EXPECT_EQ(clawCard.tipsText->text, "Damage 5\nCooldown  5s\n");
    EXPECT_EQ(page.skillPanelSlots[3]->amountText->text, "");  // left as it was
    // Dash sits on card 1 but is skill 2. Upgrading by card position would raise Frost, which is
    // why the level of skill 1 is checked as well.
    dash.upgradeButton->Press();
    EXPECT_EQ(skills.skills[2].level, 1);
    EXPECT_EQ(skills.skills[1].level, 0);
    EXPECT_EQ(dash.amountText->text, "1/3");
}

TEST_F(PlayerPages, tips_keep_lines_three_onward_and_translate_the_known_words) {
    // With fewer than three lines nothing is left, so the result is empty, without even a newline.
    EXPECT_EQ(game::SkillContentUI::TipsText("Claw"), "");
    EXPECT_EQ(game::SkillContentUI::TipsText("Claw\nLevel 1"), "");
    // No terms are loaded: the words stay as written.
    EXPECT_EQ(game::SkillContentUI::TipsText("a\nb\nSpeed Boost 5%\nEffect duration 3s"), "Speed Boost 5%\nEffect duration 3s\n");
}

TEST_F(PlayerPages, the_speed_gear_steps_through_its_sprites_and_back_to_one) {
    auto& obj = child(*canvas, "Speed");
    auto& gear = obj.AddComponent<game::AnimalSpeed>();
    gear.speedImage = obj.AddComponent<engine::Image>();
    // Plain pointers for comparing with the image's override; the sprites themselves are handed
    // over to Resources.
    std::vector<engine::Sprite*> sprites;
    for (int i = 0; i < 3; ++i) {
        auto& s = static_cast<engine::Sprite&>(engine::Resources::Add("Test/Gear" + std::to_string(i), std::make_unique<engine::Sprite>()));
        gear.speedSprites.emplace_back(&s);
        sprites.push_back(&s);
    }
    auto& var = static_cast<animal::IntVar&>(engine::Resources::Add("Test/Gear", std::make_unique<animal::IntVar>()));
    var.Value = 3;
    gear.speedVar = &var;
    // The stored gear counts from 1 and the sprites from 0: gear 3 of 3 wraps to 1 and shows
    // sprite 0, then gear 2 shows sprite 1.
    gear.ChangeSpeed();
    EXPECT_EQ(var.Value, 1);
    EXPECT_EQ(gear.speedImage->overrideSprite(), sprites[0]);
    gear.ChangeSpeed();
    EXPECT_EQ(gear.speedImage->overrideSprite(), sprites[1]);
    // A gear outside the pictures shows the nearest one instead of reading past them.
    var.Value = -4;
    gear.Start();
    EXPECT_EQ(gear.speedImage->overrideSprite(), sprites[0]);
    // With no sprites there is no last gear to wrap at; the value must still end on 1.
    gear.speedSprites.clear();
    gear.ChangeSpeed();
    EXPECT_EQ(var.Value, 1);
}

TEST_F(PlayerPages, the_gender_toggles_follow_the_saved_gender_and_each_other) {
    auto& obj = child(*canvas, "Gender");
    // Kept off until both toggles are in place, because the saved gender is applied on activation:
    // the checks after SetActive(true) run without a frame in between.
    obj.SetActive(false);
    auto& gender = obj.AddComponent<game::GenderController>();
    for (int i = 0; i < 2; ++i) {
        auto& toggle = child(obj, "Toggle").AddComponent<engine::Toggle>();
        gender.m_GenderToggle[static_cast<std::size_t>(i)] = toggle;
        engine::Ref<game::GenderController> ref(gender);
        // The reference and the index are captured by value, since the listener outlives this pass
        // of the loop. The bool is dropped, so OnGenderChanged learns which toggle changed but not
        // whether it went on or off.
        toggle.onValueChanged.AddListener([ref, i](bool) { ref->OnGenderChanged(i); });
    }
    obj.SetActive(true);
    EXPECT_TRUE(gender.m_GenderToggle[0]->isOn());  // the default: stored 0
    EXPECT_FALSE(gender.m_GenderToggle[1]->isOn());
    // Switching one toggle on has to save its index and switch the other off; the way back to 0 is
    // checked too, so neither direction can depend on the default.
    gender.m_GenderToggle[1]->setIsOn(true);
    EXPECT_EQ(rt().prefs().GetInt(PlayerPrefsKey::Key::UserGender), 1);
    EXPECT_FALSE(gender.m_GenderToggle[0]->isOn());
    gender.m_GenderToggle[0]->setIsOn(true);
    EXPECT_EQ(rt().prefs().GetInt(PlayerPrefsKey::Key::UserGender), 0);
    EXPECT_FALSE(gender.m_GenderToggle[1]->isOn());
}

}  // namespace
