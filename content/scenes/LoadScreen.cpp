/*
 * Builds the definition of the loading screen scene. The definition carries a name and a build
 * function, so the objects come into being only when that function runs. It makes the backdrop,
 * the canvas with its panel, bar and fader, and last the LoadingSceneManager, because the
 * manager's fields refer to the widgets made before it. Panel and fader start inactive.
 */
#include "content/scenes/LoadScreen.h"

#include "Script/UI/LoadingSceneManager.h"
#include "content/scenes/Backdrop.h"
#include "content/UI/MenuBuild.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace content {
namespace {
using engine::SceneObject;

// Stretches a rectangle over its parent.
engine::UiRect& fill(SceneObject& obj) {
    auto& rect = obj.GetOrAddComponent<engine::UiRect>();
    // With the anchors on opposite corners the size delta is added to the parent's size, so zero
    // means an exact fit.
    rect.setAnchorMin({0, 0});
    rect.setAnchorMax({1, 1});
    rect.setSizeDelta({0, 0});
    return rect;
}
}  // namespace

engine::SceneDefinition LoadScreenScene() {
    return {"LoadScreen",
            [](engine::Scene&) {
                AddBackdrop({7, 2.6f, -10}, {0, 1.2f, 2});
                auto& canvasObj = content::menu::ScreenCanvas("Canvas", 10);

                auto& panel = SceneObject::Create("LoadingPanel", &canvasObj);
                fill(panel);
                // A veil over the backdrop, dark enough for the bar and the tips to read.
                panel.AddComponent<engine::Image>().color = engine::Color{0.05f, 0.08f, 0.07f, 0.45f};
                panel.SetActive(false);

                auto& barObj = SceneObject::Create("LoadingProgressBar", &panel);
                auto& barRect = barObj.AddComponent<engine::UiRect>();
                barRect.setAnchorMin({0.5f, 0.15f});
                barRect.setAnchorMax({0.5f, 0.15f});
                // Both anchors share one point here, so the size delta is the bar's whole size,
                // 1200 by 24.
                barRect.setSizeDelta({1200, 24});
                auto& group = barObj.AddComponent<engine::CanvasGroup>();
                auto& bar = barObj.AddComponent<engine::Image>();
                bar.type = engine::Image::Type::Filled;
                bar.fillMethod = engine::Image::FillMethod::Horizontal;
                bar.fillOrigin = engine::Image::Left;
                bar.color = engine::Color{0.95f, 0.75f, 0.2f, 1};
                bar.setFillAmount(0);

                auto& faderObj = SceneObject::Create("Fader", &canvasObj);
                fill(faderObj);
                auto& fader = faderObj.AddComponent<engine::Image>();
                fader.color = engine::Color{0, 0, 0, 0};
                // The fader spans the canvas, so as a raycast target it could take pointer input
                // meant for other widgets.
                fader.raycastTarget = false;
                faderObj.SetActive(false);

                auto& manager = SceneObject::Create("LoadingSceneManager").AddComponent<game::LoadingSceneManager>();
                manager.autoLoading = true;
                // This field takes the bar's CanvasGroup, not the Image on the same object.
                manager.LoadingProgressBar = group;
                manager.Fader = fader;
                manager.LoadingObjPanel = panel;
            },
            {}};
}

}  // namespace content
