/*
 * Builds the cross-promotion views in code: fullscreen and banner pictures, and a panel listing
 * further apps. Two builders take orientation flags and serve five templates between them; they
 * lay out empty images and labels and hand these to the view component, so no picture or name is
 * set here. The panel's builder instead reads its list from the configuration at the moment it
 * builds, and makes one button per usable entry that calls back into the panel. Bad entries are
 * logged and passed over, so the panel still gets its title and close button.
 */
#include "content/UI/AdViews.h"

#include <string>

#include <nlohmann/json.hpp>

#include "Script/Ads/KOVABannerAdsUI.h"
#include "Script/Ads/KOVAFullscreenAdsUI.h"
#include "Script/PanelMore.h"
#include "content/UI/UiBuild.h"
#include "engine/app/App.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"
#include "engine/util/Log.h"
#include "packages/loc/Localize.h"

namespace content {
namespace {
using engine::SceneObject;
using engine::Vector2;

constexpr engine::Color kShade{0, 0, 0, 0.9f};
constexpr engine::Color kPanel{0.05f, 0.07f, 0.1f, 0.92f};
constexpr engine::Color kButton{0.2f, 0.45f, 0.3f, 1};

// Spans the whole parent rectangle.
void stretch(engine::UiRect& rect) {
    rect.setAnchorMin({0, 0});
    rect.setAnchorMax({1, 1});
    rect.setSizeDelta({0, 0});
    rect.setAnchoredPosition({0, 0});
}

engine::Image& image(SceneObject& obj, engine::Color color = engine::Color::white()) {
    auto& img = obj.AddComponent<engine::Image>();
    img.color = color;
    return img;
}

// A fullscreen view: a dark cover, the picture, and a strip with the icon and the application's name.
// `halfPicture` puts the picture in the upper half, as the half-size pictures are drawn for it.
void buildFullscreen(SceneObject& root, bool portrait, bool halfPicture) {
    stretch(root.GetOrAddComponent<engine::UiRect>());
    image(root, kShade);
    auto& view = root.AddComponent<game::KOVAFullscreenAdsUI>();
    auto& picture = ui::Child(root, "Picture", portrait ? Vector2{720, 1280} : Vector2{1280, 720});
    if (halfPicture) {
        auto& rect = picture.GetOrAddComponent<engine::UiRect>();
        // Anchors from half height to the top with no extra size replace the fixed 720 by 1280 set
        // above.
        rect.setAnchorMin({0, 0.5f});
        rect.setAnchorMax({1, 1});
        rect.setSizeDelta({0, 0});
    }
    view.FullscreenAdImage = image(picture);
    // The strip is added after the picture so that it draws over it, near the lower edge: in
    // portrait it spans -590 to -450 in a picture that ends at -640, in landscape -330 to -190
    // with the end at -360.
    auto& strip = ui::Child(root, "Strip", {640, 140}, {0, portrait ? -520.0f : -260.0f});
    image(strip, kPanel);
    view.IconImage = image(ui::Child(strip, "Icon", {112, 112}, {-250, 0}));
    view.AppNameText = ui::Label(ui::Child(strip, "AppName", {420, 112}, {70, 0}), 34);
}

// A banner along the bottom of the canvas; its content is drawn for a 200-high (portrait) or 90-high
// (landscape) banner and scaled with the banner's height.
void buildBanner(SceneObject& root, bool portrait) {
    auto& rect = root.GetOrAddComponent<engine::UiRect>();
    rect.setAnchorMin({0.5f, 0});
    rect.setAnchorMax({0.5f, 0});
    // With pivot and anchor both at the bottom, a changed height grows the banner upward and
    // leaves its lower edge on the canvas edge.
    rect.setPivot({0.5f, 0});
    rect.setSizeDelta(portrait ? Vector2{720, 200} : Vector2{480, 90});
    image(root, kPanel);
    auto& view = root.AddComponent<game::KOVABannerAdsUI>();
    view.bannerRect = rect;
    auto& content = ui::Child(root, "Content", portrait ? Vector2{720, 200} : Vector2{480, 90});
    view.bannerContent = content;
    const float side = portrait ? 160.0f : 72.0f;
    view.IconImage = image(ui::Child(content, "Icon", {side, side}, {portrait ? -260.0f : -190.0f, 0}));
    view.AppNameText = ui::Label(ui::Child(content, "AppName", {portrait ? 480.0f : 340.0f, side}, {portrait ? 60.0f : 40.0f, 0}),
                                 portrait ? 40 : 26);
}

void buildMoreApps(SceneObject& root) {
    stretch(root.GetOrAddComponent<engine::UiRect>());
    image(root, kShade);
    auto& panel = root.AddComponent<game::PanelMore>();
    engine::Ref<game::PanelMore> ref(panel);
    auto& title = ui::Label(ui::Child(root, "Title", {900, 100}, {0, 400}), 44);
    title.sceneObject().AddComponent<loc::Localize>().SetTerm("MoreApps_Title");

    nlohmann::json apps = engine::App::ConfigValue<nlohmann::json>("/ads/moreApps/apps", nlohmann::json::array());
    // A missing key gives the empty list and no error; a value of another type is reported and
    // swapped for an empty list, so the loop does not walk it.
    if (!apps.is_array()) {
        engine::Log::Error("Configuration file '" + engine::App::configFile() + "': /ads/moreApps/apps is " +
                           apps.type_name() + ", not a list; the panel lists no apps");
        apps = nlohmann::json::array();
    }
    float y = 250;
    for (const auto& app : apps) {
        // The object test comes first because value() throws on anything else; a missing "id"
        // yields null, which fails the text test too.
        if (!app.is_object() || !app.value("id", nlohmann::json()).is_string()) {
            engine::Log::Error("MoreAppsPanel: an entry of ads/moreApps/apps has no \"id\" text and is left out");
            continue;
        }
        const std::string id = app["id"].get<std::string>();
        // A missing or non-text name falls back to the id.
        const std::string name = app.value("name", nlohmann::json()).is_string() ? app["name"].get<std::string>() : id;
        auto& entry = ui::Child(root, ("MoreApp_" + id).c_str(), {700, 110}, {0, y});
        image(entry, kButton);
        ui::Label(ui::Child(entry, "Text", {700, 110}), 34).text = name;
        // The id is copied into the callback, since the loop's string is gone when the button is
        // pressed.
        entry.AddComponent<engine::Button>().onClick.AddListener(ref, [ref, id] { ref->ClickMoreApp(id); });
        // Moved on just for entries that got a button, so a skipped one leaves no gap: rows sit at
        // 250, 110, -30 and so on, 110 high with 30 between.
        y -= 140;
    }
    auto& close = ui::Child(root, "CloseMoreApp", {300, 90}, {0, -450});
    image(close, kButton);
    ui::Label(ui::Child(close, "Text", {300, 90}), 34).sceneObject().AddComponent<loc::Localize>().SetTerm("MoreApps_Close");
    close.AddComponent<engine::Button>().onClick.AddListener(ref, [ref] { ref->CloseMoreApp(); });
}

}  // namespace

void RegisterAdViewTemplates() {
    engine::Templates::Register("FullscreenAdPrefab-V", [](SceneObject& root) { buildFullscreen(root, true, false); });
    engine::Templates::Register("FullscreenAdPrefab-H", [](SceneObject& root) { buildFullscreen(root, false, false); });
    engine::Templates::Register("FullhalfscreenAdPrefab", [](SceneObject& root) { buildFullscreen(root, true, true); });
    engine::Templates::Register("BannerAdPrefab-V", [](SceneObject& root) { buildBanner(root, true); });
    engine::Templates::Register("BannerAdPrefab-H", [](SceneObject& root) { buildBanner(root, false); });
    engine::Templates::Register("UI/Ads/MoreAppsPanel", buildMoreApps);
}

}  // namespace content
