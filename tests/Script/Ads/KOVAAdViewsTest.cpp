/*
 * Checks the layout sums as plain static functions, then the manager that turns the client's ads
 * into views. The fixture registers small templates under the paths the manager asks for, and
 * Build sets up screen, canvas, client and manager without running a frame. A test sets the
 * client's default ads first and then calls Step, in which the views are made from them. Later ads
 * are played by invoking the client's init event by hand.
 */
#include <gtest/gtest.h>

#include "Script/Ads/KOVAAdManager.h"
#include "Script/Ads/KOVAAdUIManager.h"
#include "Script/Ads/KOVABannerAdsUI.h"
#include "Script/Ads/KOVAFullscreenAdsUI.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"
#include "support/EngineFixture.h"

using game::AdData;
using game::KOVAAdUIManager;
using game::KOVABannerAdsUI;
using game::KOVAFullscreenAdsUI;
using engine::Vector2;

namespace {

// Sizes come out of float scale factors, so they are compared within a hundredth of a unit.
void ExpectNear(Vector2 got, Vector2 want) {
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
}

TEST(AdViewLayout, the_template_follows_the_pictures_and_the_orientation) {
    AdData full, half, none;
    full.image_url = "/f.png";
    full.image_half_url = "/h.png";
    half.image_half_url = "/h.png";
    // In portrait the full picture wins over the half one, which has a template of its own.
    // Landscape uses one template for either. Without a picture the name is empty, and the manager
    // then makes no fullscreen view.
    EXPECT_EQ(KOVAAdUIManager::FullscreenTemplate(full, true), "FullscreenAdPrefab-V");
    EXPECT_EQ(KOVAAdUIManager::FullscreenTemplate(full, false), "FullscreenAdPrefab-H");
    EXPECT_EQ(KOVAAdUIManager::FullscreenTemplate(half, true), "FullhalfscreenAdPrefab");
    EXPECT_EQ(KOVAAdUIManager::FullscreenTemplate(half, false), "FullscreenAdPrefab-H");
    EXPECT_EQ(KOVAAdUIManager::FullscreenTemplate(none, true), "");
    EXPECT_EQ(KOVAAdUIManager::BannerTemplate(true), "BannerAdPrefab-V");
    EXPECT_EQ(KOVAAdUIManager::BannerTemplate(false), "BannerAdPrefab-H");
}

TEST(AdViewLayout, a_picture_covers_the_canvas_or_fits_its_height) {
    // Covering takes the larger of the two scales: 720 / 1000 = 0.72 and 1280 / 500 = 2.56 give
    // 2560 x 1280. For the tall picture they are 1.44 and 1.28, giving 720 x 1440. Fitting by
    // height uses 720 / 500 = 1.44 alone, so the width of 1440 may go past the canvas's 1280.
    ExpectNear(KOVAFullscreenAdsUI::CoverSize({720, 1280}, {1000, 500}), {2560, 1280});
    ExpectNear(KOVAFullscreenAdsUI::CoverSize({720, 1280}, {500, 1000}), {720, 1440});
    ExpectNear(KOVAFullscreenAdsUI::FitByHeightSize({1280, 720}, {1000, 500}), {1440, 720});
}

TEST(AdViewLayout, the_banner_is_sized_to_narrow_and_wide_canvases_only) {
    // Here r is height over width. At 1280 / 720 = 1.778 there is no layout, while 1280 / 800 =
    // 1.6 gets one. In landscape 720 / 1280 = 0.5625 gets none and 600 / 1280 = 0.469 does.
    EXPECT_FALSE(KOVABannerAdsUI::BannerLayout({720, 1280}, true));  // r = 1.778
    auto portrait = KOVABannerAdsUI::BannerLayout({800, 1280}, true);
    ASSERT_TRUE(portrait);
    ExpectNear(portrait->size, {800, 112.64f});
    EXPECT_NEAR(portrait->contentScale, 0.5632f, 1e-4f);
    auto landscape = KOVABannerAdsUI::BannerLayout({1280, 600}, false);
    ASSERT_TRUE(landscape);
    ExpectNear(landscape->size, {480, 75.6f});
    EXPECT_NEAR(landscape->contentScale, 0.84f, 1e-4f);
    EXPECT_FALSE(KOVABannerAdsUI::BannerLayout({1280, 720}, false));  // r = 0.5625
}

// The view manager with small templates of its own and a client whose ads are set by the test.
class AdViews : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Run for each view made from the template; it fills the references the view needs to its
        // picture, icon and name. All three fullscreen paths share it, so tests can tell the views
        // apart only by object name.
        auto fullscreen = [](engine::SceneObject& root) {
            auto& v = root.AddComponent<KOVAFullscreenAdsUI>();
            v.FullscreenAdImage = child(root, "Picture").AddComponent<engine::Image>();
            v.IconImage = child(root, "Icon").AddComponent<engine::Image>();
            v.AppNameText = child(root, "Name").AddComponent<engine::Text>();
        };
        for (const char* path : {"FullscreenAdPrefab-V", "FullscreenAdPrefab-H", "FullhalfscreenAdPrefab"})
            engine::Templates::Register(path, fullscreen);
        auto banner = [](engine::SceneObject& root) {
            auto& v = root.AddComponent<KOVABannerAdsUI>();
            v.bannerRect = root.GetOrAddComponent<engine::UiRect>();
            // Icon and name hang under the content object, so the scale the layout puts on it
            // reaches both, while bannerRect takes the size.
            v.bannerContent = child(root, "Content");
            v.IconImage = child(*v.bannerContent, "Icon").AddComponent<engine::Image>();
            v.AppNameText = child(*v.bannerContent, "Name").AddComponent<engine::Text>();
        };
        for (const char* path : {"BannerAdPrefab-V", "BannerAdPrefab-H"}) engine::Templates::Register(path, banner);
    }
    void TearDown() override {
        // Registering a path again replaces its builder. The empty ones keep this fixture's
        // templates from being used by tests that run later in the same process.
        for (const char* path : {"FullscreenAdPrefab-V", "FullscreenAdPrefab-H", "FullhalfscreenAdPrefab",
                                 "BannerAdPrefab-V", "BannerAdPrefab-H"})
            engine::Templates::Register(path, [](engine::SceneObject&) {});
        EngineFixture::TearDown();
    }
    static engine::SceneObject& child(engine::SceneObject& parent, const char* name) {
        auto& o = engine::SceneObject::Create(name, &parent);
        // Gives each child its UiRect before the caller adds an image or a text to it.
        o.AddComponent<engine::UiRect>();
        return o;
    }
    // A screen of `w` x `h` pixels, a canvas of `cw` x `ch` units, and the view manager on it.
    KOVAAdUIManager& Build(int w, int h, Vector2 canvasSize) {
        engine::Screen::SetResolution(w, h);
        auto& canvasObject = engine::SceneObject::Create("AdsCanvas");
        auto& canvas = canvasObject.AddComponent<engine::Canvas>();
        // Pixels per canvas unit: 1200 / 800 = 1.5, and 1920 / 1.5 gives the height of 1280. Only
        // the width is used, so canvasSize must have the same proportions as the screen.
        canvas.setScaleFactor(static_cast<float>(w) / canvasSize.x);
        client = &engine::SceneObject::Create("KOVAAdManager").AddComponent<game::KOVAAdManager>();
        client->serverUrl = "http://127.0.0.1:1";  // nothing listens: the fetches fail, the start ads stay
        auto& m = engine::SceneObject::Create("KOVAAdUIManager").AddComponent<KOVAAdUIManager>();
        m.parentCanvas = canvasObject;
        // No frame has run yet, so the caller can still set the default ads and the manager's
        // fields.
        return m;
    }
    static std::shared_ptr<engine::Texture> Picture(int w, int h) { return std::make_shared<engine::Texture>(w, h); }
    game::KOVAAdManager* client = nullptr;
};

TEST_F(AdViews, views_are_made_hidden_for_the_start_ads_by_orientation) {
    struct Case {
        int w, h;
        const char* full;
        const char* banner;
    };
    for (const Case c : {Case{1080, 1920, "FullscreenAdPrefab-V(Clone)", "BannerAdPrefab-V(Clone)"},
                         Case{1920, 1080, "FullscreenAdPrefab-H(Clone)", "BannerAdPrefab-H(Clone)"}}) {
        SCOPED_TRACE(c.w);
        // Clears away the objects of the previous round before the screen turns.
        Restart();
        auto& m = Build(c.w, c.h, {static_cast<float>(c.w), static_cast<float>(c.h)});
        // Defaults must be in place before Step: with no cached ad, they are what the client
        // starts with.
        client->defaultFullscreenAd.image_url = "/full.png";
        client->defaultFullscreenAd.imageTexture = Picture(1000, 500);
        client->defaultFullscreenAd.iconTexture = Picture(64, 64);
        client->defaultFullscreenAd.app_name = "Skyflit";
        client->defaultFullscreenAd.link_url = "https://store.example/skyflit";
        client->defaultFullscreenAd.id = 7;
        client->defaultBannerAd.app_name = "Purrow";
        auto& button = engine::SceneObject::Create("ShowFullAdsBtn");
        // Hidden first, so that finding it active later shows the manager turned it on.
        button.SetActive(false);
        m.ShowFullAdsBtn = button;
        Step();
        ASSERT_TRUE(m.currentFullscreenAd);
        ASSERT_TRUE(m.currentBannerAdPrefab);
        EXPECT_EQ(m.currentFullscreenAd->name(), c.full);
        EXPECT_EQ(m.currentBannerAdPrefab->name(), c.banner);
        // Both views exist but stay hidden until something shows them.
        EXPECT_FALSE(m.currentFullscreenAd->activeSelf());
        EXPECT_FALSE(m.currentBannerAdPrefab->activeSelf());
        EXPECT_TRUE(button.activeSelf());
        auto* view = m.currentFullscreenAd->GetComponent<KOVAFullscreenAdsUI>();
        EXPECT_EQ(view->adLink, "https://store.example/skyflit");
        // The record's id is a number, while the view keeps it as text.
        EXPECT_EQ(view->adId, "7");
        EXPECT_EQ(view->AppNameText->text, "Skyflit");
        ASSERT_TRUE(view->FullscreenAdImage->sprite());
        // The sprite carries the texture's size in pixels, which shows that the ad's own picture
        // was used.
        EXPECT_EQ(view->FullscreenAdImage->sprite()->width, 1000);
        EXPECT_EQ(m.currentBannerAdPrefab->GetComponent<KOVABannerAdsUI>()->AppNameText->text, "Purrow");
        EXPECT_TRUE(Logged(engine::LogLevel::Info, "Fullscreen Ads Load Succcess"));
        EXPECT_TRUE(Logged(engine::LogLevel::Info, "Banner Ads Load Success"));
    }
}

TEST_F(AdViews, a_portrait_picture_covers_the_canvas_and_a_narrow_canvas_sizes_the_banner) {
    // The canvas has r = 1.6, narrow enough for the banner to get a layout, and differs from the
    // screen's 1200 x 1920, so a mix-up of pixels and units would show.
    auto& m = Build(1200, 1920, {800, 1280});
    client->defaultFullscreenAd.image_url = "/full.png";
    client->defaultFullscreenAd.imageTexture = Picture(1000, 500);
    Step();
    auto* view = m.currentFullscreenAd->GetComponent<KOVAFullscreenAdsUI>();
    ASSERT_TRUE(view->CanvasRect);
    // The expected sizes are worked out from the canvas the view itself refers to; the next check
    // ties that to 800 x 1280.
    const Vector2 canvas{view->CanvasRect->rect().width, view->CanvasRect->rect().height};
    ExpectNear(canvas, {800, 1280});
    // The picture is 1000 x 500, so the height decides: 1280 / 500 = 2.56 gives 2560 x 1280.
    ExpectNear(view->FullscreenAdImage->rectTransform().sizeDelta(), KOVAFullscreenAdsUI::CoverSize(canvas, {1000, 500}));
    auto* banner = m.currentBannerAdPrefab->GetComponent<KOVABannerAdsUI>();
    const auto layout = KOVABannerAdsUI::BannerLayout(canvas, true);
    ASSERT_TRUE(layout);
    ExpectNear(banner->bannerRect->sizeDelta(), layout->size);
    EXPECT_NEAR(banner->bannerContent->transform().localScale().x, layout->contentScale, 1e-4f);
}

TEST_F(AdViews, a_new_ad_replaces_a_hidden_view_and_sets_one_on_screen_aside) {
    auto& m = Build(1080, 1920, {1080, 1920});
    client->defaultFullscreenAd.image_url = "/full.png";
    Step();
    // The Ref does not keep the object alive; it turns false once the object is destroyed, which
    // is what is checked below.
    engine::Ref<engine::SceneObject> first = m.currentFullscreenAd;
    client->OnFullscreenAdInit.Invoke();
    Step();
    EXPECT_FALSE(first);  // hidden: destroyed
    engine::Ref<engine::SceneObject> second = m.currentFullscreenAd;
    // Stands for the player looking at the ad when the next one arrives.
    second->SetActive(true);
    client->OnFullscreenAdInit.Invoke();
    Step();
    EXPECT_TRUE(second);
    // A view on screen is not destroyed under the player: it moves to PreviousFullscreenAd while a
    // new view becomes the current one.
    EXPECT_EQ(m.PreviousFullscreenAd.get(), second.get());
    EXPECT_NE(m.currentFullscreenAd.get(), second.get());
}

TEST_F(AdViews, an_ad_without_pictures_gets_no_fullscreen_view_and_a_missing_banner_template_is_said) {
    // The portrait screen below asks for this path. A template whose object has no KOVABannerAdsUI
    // is treated as missing, and the empty builder has to be in place before Step makes the views.
    engine::Templates::Register("BannerAdPrefab-V", [](engine::SceneObject&) {});
    auto& m = Build(1080, 1920, {1080, 1920});
    Step();
    // The default ad has no picture paths, so the template name is empty and no view is made.
    EXPECT_FALSE(m.currentFullscreenAd);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "No fullscreen ads prefab!"));
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "No banner ads prefab!"));
    EXPECT_FALSE(Logged(engine::LogLevel::Info, "Banner Ads Load Success"));
}

}  // namespace
