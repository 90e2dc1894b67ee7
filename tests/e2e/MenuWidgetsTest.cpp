// The start menu's widgets as a player meets them: the skills tab before any game, the language box,
// the debug counter, and the close controls of the item panels.
#include <gtest/gtest.h>

#include <string>

#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/PlayerSkills.h"
#include "Script/Skill/UISkillPanelSlot.h"
#include "Script/Skin/CharacterSelectMgr.h"
#include "Script/UI/ShopUI.h"
#include "Script/UI/SkillContentUI.h"
#include "Script/UI/StartSceneUI.h"
#include "e2e/GameFlowFixture.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "engine/util/Log.h"
#include "packages/loc/Localization.h"

using game::PlayerPrefsKey;
using game::StartSceneUI;

namespace {

// Drives the start menu by pressing its widgets' components directly and reading the scene objects
// that result. Each test calls openMenu first, then looks objects up by name or path, acts on a
// toggle, dropdown or button, and steps some frames before checking. The console log level is
// shared beyond a single test, so it is put back at the end of each one.
class MenuWidgets : public e2e::GameFlow {
protected:
    void TearDown() override {
        engine::Log::SetConsoleLevel(engine::LogLevel::Info);
        GameFlow::TearDown();
    }
    // Can be called again within a test: it loads the scene anew, so the menu is rebuilt under
    // whatever settings hold by then. Pressing PlayButton leads on to the main panel, which holds
    // the tab pages.
    void openMenu() {
        rt().scenes().Load("StartScene");
        Step(2);
        ASSERT_TRUE(StartSceneUI::main);
        engine::FindObject("PlayButton")->GetComponent<engine::Button>()->Press();
        Step(2);
    }
    static engine::SceneObject* find(const std::string& path) { return engine::FindObject(path); }
    static game::SkillContentUI& skillsPage() {
        auto* page = engine::FindObjectOfType<game::SkillContentUI>(true);
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // The cards of the skills page that show (one per skill of the chosen animal).
    static int shownCards() {
        int shown = 0;
        // Counts by activeSelf rather than by list length, so an empty slot or a hidden card left
        // in the list does not add to the total.
        for (auto& card : skillsPage().skillPanelSlots)
            if (card && card->sceneObject().activeSelf()) ++shown;
        return shown;
    }
};

TEST_F(MenuWidgets, the_skills_tab_lists_the_chosen_animals_skills_before_any_game) {
    openMenu();
    find("SkillsTab")->GetComponent<engine::Toggle>()->setIsOn(true);
    Step(2);
    game::SkillContentUI& page = skillsPage();
    ASSERT_TRUE(page.skills);
    // The wolf carries five skills; their levels and needed player levels come from the skill data.
    EXPECT_EQ(page.skills->skills.size(), 5u);
    EXPECT_EQ(shownCards(), 5);
    // The card count looks at each card's own flag; this check also covers the parents, so a page
    // left hidden behind another tab fails here.
    EXPECT_TRUE(page.panel && page.panel->activeInHierarchy());
    // The full path picks the Amount of card 0, to be compared with skills[0]; a skill at level 1
    // of 5 would read "1/5".
    auto* amount = find("StartCanvas/MainPanel/MainCenterPanel/Pages/SkillsTabPage/Cards/SkillCard0/Amount");
    ASSERT_TRUE(amount);
    const auto& skill = page.skills->skills[0];
    EXPECT_EQ(amount->GetComponent<engine::Text>()->text,
              std::to_string(skill.level) + "/" + std::to_string(skill.maxLevel()));

    // Choosing the dolphin (four skills) shows its skills instead.
    PlayerPrefsKey::SetCurrentPlayer(1);
    // The choice is stored before the event goes out, so a listener that reads it back gets the
    // new animal.
    game::CharacterSelectMgr::OnPlayerChanged.Invoke();
    Step(2);
    ASSERT_TRUE(skillsPage().skills);
    EXPECT_EQ(skillsPage().skills->skills.size(), 4u);
    EXPECT_EQ(shownCards(), 4);
}

TEST_F(MenuWidgets, the_language_box_shows_the_chosen_language_and_the_debug_counter_only_at_debug) {
    openMenu();
    find("SettingTab")->GetComponent<engine::Toggle>()->setIsOn(true);
    Step(2);
    auto* box = find("LanguageDropdown");
    ASSERT_TRUE(box);
    auto& dropdown = *box->GetComponent<engine::Dropdown>();
    ASSERT_TRUE(dropdown.captionText);
    // Compares with the option at the current index, so the test does not depend on which language
    // is set at the start.
    EXPECT_EQ(dropdown.captionText->text, dropdown.options[static_cast<std::size_t>(dropdown.value())].text);
    // Indexes count from 0, so this picks the second option. The caption shows the language's own
    // name, while Localization reports it as "Chinese".
    dropdown.setValue(1);
    Step();
    EXPECT_EQ(dropdown.captionText->text, "中文");
    EXPECT_EQ(loc::Localization::CurrentLanguage(), "Chinese");
    // Built at the info level: no debug counter.
    EXPECT_EQ(find("TestButton"), nullptr);

    // The level must change before the menu is built again, since the counter's presence is
    // settled at build time.
    engine::Log::SetConsoleLevel(engine::LogLevel::Debug);
    openMenu();
    find("SettingTab")->GetComponent<engine::Toggle>()->setIsOn(true);
    Step(2);
    EXPECT_NE(find("TestButton"), nullptr);
}

TEST_F(MenuWidgets, each_item_panel_opens_from_the_menu_and_closes_from_its_own_close_button) {
    openMenu();
    for (const char* name : {"DailyRewardPanel", "InventoryPanel", "ShopPanel"}) {
        SCOPED_TRACE(name);
        // The names are wrapped in std::string because == on two char pointers would compare
        // addresses, not text.
        const std::string opener = std::string("ItemCanvas/ItemMenu/") +
                                   (std::string(name) == "DailyRewardPanel" ? "SignInButton"
                                    : std::string(name) == "InventoryPanel" ? "BagButton"
                                                                            : "ShopButton");
        ASSERT_TRUE(find(opener));
        find(opener)->GetComponent<engine::Button>()->Press();
        Step(2);
        ASSERT_TRUE(find(std::string("ItemCanvas/") + name));
        // Each panel has a child called CloseButton, so the path includes the panel's name.
        auto* close = find(std::string("ItemCanvas/") + name + "/CloseButton");
        ASSERT_TRUE(close);
        close->GetComponent<engine::Button>()->Press();
        Step(2);
        EXPECT_EQ(find(std::string("ItemCanvas/") + name), nullptr);
    }
}

TEST_F(MenuWidgets, the_stores_close_button_gives_the_start_menu_its_character_display_back) {
    openMenu();
    auto* menu = StartSceneUI::main.get();
    ASSERT_TRUE(menu && menu->m_characterParent && menu->m_StorePanel);
    ASSERT_TRUE(menu->m_characterParent->activeSelf());
    // As a skin too dear for the player does: the store opens and the character display hides.
    menu->m_StorePanel->ShowStorePanel();
    // Hidden by hand so that the last check proves something: were the display still active, it
    // would pass even if the close button did nothing.
    menu->m_characterParent->SetActive(false);
    Step();
    find("ItemCanvas/ShopPanel/CloseButton")->GetComponent<engine::Button>()->Press();
    Step(2);
    EXPECT_FALSE(menu->m_StorePanel->sceneObject().activeSelf());
    EXPECT_TRUE(menu->m_characterParent->activeSelf());
}

}  // namespace
