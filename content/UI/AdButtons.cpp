/*
 * Connects the video and more-apps buttons to the HUD and the start menu once their objects exist.
 * The listeners hold engine::Ref handles instead of the parts they were built from and test them
 * at tap time, so a tap after the UI is gone does nothing. A missing button, panel or template is
 * logged and skipped.
 */
#include "content/UI/AdButtons.h"

#include "Script/UI/GameSceneUI.h"
#include "Script/UI/StartSceneUI.h"
#include "content/UI/GameHud.h"
#include "content/UI/MenuBuild.h"
#include "content/UI/StartMenu.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"
#include "engine/util/Log.h"

namespace content {
namespace {
namespace m = content::menu;

// Adds `action` to the button on `obj`; a missing button is a content error, named.
template <class F>
void onClick(const engine::Ref<engine::SceneObject>& obj, const char* what, F action) {
    auto* button = obj ? obj->GetComponent<engine::Button>() : nullptr;
    if (!button) {
        engine::Log::Error(std::string("AdButtons: no ") + what + " button to bind");
        return;
    }
    button->onClick.AddListener(action);
}
}  // namespace

void AddHudAdButtons(HudParts& parts) {
    engine::Ref<game::GameSceneUI> hud(parts.hud);
    onClick(parts.hud.AdsReviveBtn, "AdsReviveBtn", [hud] {
        if (hud) hud->VideoPlay();
    });
    onClick(parts.hud.RevivePanelAdsBtn, "RevivePanelAdsBtn", [hud] {
        if (hud) hud->VideoRevive();
    });
}

void AddStartMenuAdButtons(StartMenuParts& parts) {
    engine::Ref<game::StartSceneUI> ui(parts.ui);
    // Without this panel only the watch button is left out; the more-apps setup below still runs.
    if (auto* video = parts.ui.m_VideoPanel.get()) {
        // Watch on the left, close on the right, as on the HUD's video panel.
        if (auto* close = video->FindChild("CloseButton"))
            if (auto* rect = close->GetComponent<engine::UiRect>()) rect->setAnchoredPosition({160, -100});
        m::MakeButton(*video, "WatchButton", {280, 90}, {-160, -100}, "Ads_Watch", [ui] {
            if (ui) ui->VideoPlay();
        });
    } else {
        engine::Log::Error("AdButtons: the start menu has no video panel");
    }

    // The path resolves only once RegisterAdViewTemplates has registered it, so that call has to
    // come first.
    auto* source = engine::Resources::Load<engine::SceneObject>("UI/Ads/MoreAppsPanel");
    if (!source) {
        engine::Log::Error("AdButtons: missing template \"UI/Ads/MoreAppsPanel\"");
        return;
    }
    engine::SceneObject* panel = engine::Instantiate(*source, &parts.canvas);
    if (!panel) return;
    panel->setName("MoreAppsPanel");
    // Hidden until MoreGameBtn is tapped; closing is left to the panel's own CloseMoreApp button.
    panel->SetActive(false);
    engine::Ref<engine::SceneObject> panelRef(panel);
    onClick(parts.ui.MoreGameBtn, "MoreGameBtn", [panelRef] {
        if (panelRef) panelRef->SetActive(true);
    });
}

}  // namespace content
