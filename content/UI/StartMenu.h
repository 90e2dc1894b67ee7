#pragma once
#include <vector>

namespace engine {
class SceneObject;
}
namespace game {
class StartSceneUI;
}

namespace content {

// What a start-menu tab or extension gets to build on: the menu, its canvas, the main panel, the
// parent of the tab pages and the bottom bar (the play button's row).
struct StartMenuParts {
    game::StartSceneUI& ui;
    engine::SceneObject& canvas;
    engine::SceneObject& mainPanel;
    engine::SceneObject& pages;
    engine::SceneObject& bottom;
};

// One tab of the main panel: a toggle "<name>" in the tab bar and its page "<name>Page", shown while the
// toggle is on. `onToggle` is the start menu's operation for the tab (its analytics event), `build`
// fills the page (null: an empty page).
struct StartMenuTab {
    const char* name;
    const char* term;
    void (game::StartSceneUI::*onToggle)(bool isOn);
    void (*build)(StartMenuParts& parts, engine::SceneObject& page);
};
// The tabs in bar order, the first one open: one entry per tab in content/UI/StartMenuTabs.cpp.
const std::vector<StartMenuTab>& StartMenuTabs();

using StartMenuExtension = void (*)(StartMenuParts&);
// Content that adds to the start menu beyond tabs (video buttons, character display ...), run after
// the menu's own parts exist: one line per extension in content/UI/StartMenuTabs.cpp.
const std::vector<StartMenuExtension>& StartMenuExtensions();

// The start menu's own pages.
void BuildCharacterPage(StartMenuParts& parts, engine::SceneObject& page);
void BuildQuestPage(StartMenuParts& parts, engine::SceneObject& page);
void BuildSettingsPage(StartMenuParts& parts, engine::SceneObject& page);
void BuildMoreGamesPage(StartMenuParts& parts, engine::SceneObject& page);

// Builds the start menu in the scene being built: title, main panel with the tabs, rate, feedback,
// video, map and unlock panels, the shop, the quests; then the extensions.
game::StartSceneUI& AddStartMenu();
// Registers the map tiles "Map/Map1" .. "Map/Map3" and the "Loc" template (a language source).
void RegisterStartMenuTemplates();

}  // namespace content
