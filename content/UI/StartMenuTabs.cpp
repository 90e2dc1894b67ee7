/*
 * Holds the two fixed tables the start menu is put together from. A tab row joins an object name
 * and a text term to the StartSceneUI member for its toggle and the function that builds its page;
 * an extension is a bare function.
 */
#include "Script/UI/StartSceneUI.h"
#include "content/UI/AdButtons.h"
#include "content/UI/PlayerScreens.h"
#include "content/UI/SkinScreens.h"
#include "content/UI/StartMenu.h"

namespace content {

const std::vector<StartMenuTab>& StartMenuTabs() {
    using UI = game::StartSceneUI;
    // Built on the first call and kept until the program ends, so callers can hold on to the
    // returned reference.
    static const std::vector<StartMenuTab> tabs = {
        {.name = "CharacterTab", .term = "Start_Tab_Character", .onToggle = &UI::SetCharacterParent, .build = &BuildCharacterSelectPage},
        {.name = "AttributesTab", .term = "Start_Tab_Attributes", .onToggle = &UI::SetAttributesAnalytics, .build = &BuildAttributesTab},
        {.name = "SkillsTab", .term = "Start_Tab_Skills", .onToggle = &UI::SetSkillsAnalytics, .build = &BuildSkillsTab},
        {.name = "QuestTab", .term = "Start_Tab_Quest", .onToggle = &UI::SetQuestAnalytics, .build = &BuildQuestPage},
        {.name = "SettingTab", .term = "Start_Tab_Setting", .onToggle = &UI::SetSettingAnalytics, .build = &BuildSettingsPage},
        {.name = "MoreGameTab", .term = "Start_Tab_MoreGame", .onToggle = &UI::SetMoreGameAnalytics, .build = &BuildMoreGamesPage},
    };
    return tabs;
}

const std::vector<StartMenuExtension>& StartMenuExtensions() {
    static const std::vector<StartMenuExtension> extensions = {
        &AddStartMenuAdButtons,
        &AddSkinShop,
    };
    return extensions;
}

}  // namespace content
