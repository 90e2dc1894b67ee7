#pragma once
#include <vector>

namespace engine {
class SceneObject;
}
namespace game {
class GameSceneUI;
}

namespace content {

// What a HUD extension gets to build on: the HUD, its canvas, the parent its panels are found under by
// name (an object named "MiniMapPanel" there becomes the HUD's MiniMapPanel), the action-button
// column and the menu row of the top right.
struct HudParts {
    game::GameSceneUI& hud;
    engine::SceneObject& canvas;
    engine::SceneObject& panels;
    engine::SceneObject& actionButtons;
    engine::SceneObject& menu;
};
using HudExtension = void (*)(HudParts&);
// The content that adds to the HUD (skill bar, mini-map, attribute and skill pages, video buttons ...),
// run in order after the HUD's own parts exist: one line per extension in content/UI/HudExtensions.cpp.
const std::vector<HudExtension>& HudExtensions();

// Builds the game scene's HUD on `canvas` ("CanvasMain"), then runs the extensions. The item and quest
// panels already in the scene ("InventoryPanel", "ShopPanel", "QuestPanel") become its bag, crafting,
// shop and mission panels.
game::GameSceneUI& AddGameHud(engine::SceneObject& canvas);

}  // namespace content
