#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "Script/AI/AnimalStats.h"
#include "Script/Ads/KOVAAdManager.h"
#include "Script/Ads/KOVAAdUIManager.h"
#include "Script/Ads/MobileAdsManager.h"
#include "Script/Items/EnhancedInventory.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Player.h"
#include "Script/UI/GameSceneUI.h"
#include "e2e/GameFlowFixture.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/util/PreferenceStore.h"
#include "packages/ads/ClipAds.h"
#include "packages/ads/PrimeAds.h"

using game::GameSceneUI;
using game::PlayerPrefsKey;

namespace {

class AdsFlow : public e2e::GameFlow {
protected:
    void SetUp() override {
        GameFlow::SetUp();
        now_ = {{2025, 9, 1}, 10, 0, 0};
        engine::Time::pinLocalNow(&now_);
    }
    void TearDown() override {
        engine::Time::pinLocalNow(nullptr);
        GameFlow::TearDown();
    }
    // Taps an object of the HUD by name, as a player's finger would.
    void Tap(const std::string& target) {
        auto run = engine::InputScript::Run(engine::InputScript::Parse("tap " + target).steps);
        Step(3);
        run->Stop();
    }
    int BagUnits() {
        int n = 0;
        const auto doc = nlohmann::json::parse(rt().prefs().GetString(game::EnhancedInventory::kInventoryKey, "{\"items\":[]}"));
        for (const auto& s : doc.at("items")) n += s.at("quantity").get<int>();
        return n;
    }

private:
    engine::Time::LocalTime now_{};
};

// The game from its first scene: the player's animal dies, the revive panel offers a video, the
// player taps it and watches the first network's video to the end: the animal lives again. Then the
// HUD's video button opens the coin video, which the second network plays (the first has nothing to
// show): 300 coins and one random item in the bag.
TEST_F(AdsFlow, a_headless_run_revives_by_video_and_collects_a_coin_video) {
    PlayIntoGame();
    ASSERT_TRUE(GameSceneUI::Instance);
    auto* hud = GameSceneUI::Instance.get();
    ASSERT_TRUE(game::MobileAdsManager::Instance);
    auto* ads = game::MobileAdsManager::Instance.get();
    ASSERT_TRUE(Play([&] { return ads->IsRewardedAdReady() && ads->isRewardedAdReady(); }, 600));

    ASSERT_TRUE(game::Player::Instance);
    engine::Ref<game::AnimalStats> stats = game::Player::player->GetComponent<game::AnimalStats>();
    ASSERT_TRUE(stats);
    stats->Damage(1e6f);
    EXPECT_EQ(stats->currentHealth, 0);
    ASSERT_TRUE(Play([&] { return hud->RevivePanel && hud->RevivePanel->activeInHierarchy(); }, 600));
    ASSERT_TRUE(hud->RevivePanelAdsBtn->activeInHierarchy());
    Tap("RevivePanelAdsBtn");
    ASSERT_TRUE(Play([&] { return !hud->RevivePanel->activeInHierarchy(); }, 600));
    EXPECT_TRUE(ads->IsRewardFinished);
    Step(3);
    ASSERT_TRUE(stats);
    EXPECT_GT(stats->currentHealth, 0);  // alive again
    EXPECT_FALSE(hud->GameOverPanel->activeInHierarchy());

    ads::prime::PrimeAds::Settings().canShow = false;
    ASSERT_TRUE(Play([&] { return hud->AddBtn->activeInHierarchy(); }, 300));
    const int coins = PlayerPrefsKey::GetGameCoins();
    const int units = BagUnits();
    Tap("AddBtn");
    ASSERT_TRUE(hud->VideoPanel->activeInHierarchy());
    ASSERT_TRUE(hud->AdsReviveBtn->activeInHierarchy());
    Tap("AdsReviveBtn");
    ASSERT_TRUE(Play([&] { return !hud->VideoPanel->activeInHierarchy(); }, 600));
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), coins + GameSceneUI::kVideoCoins);
    Step(3);
    EXPECT_EQ(BagUnits(), units + 1);
    EXPECT_EQ(ads::clip::ClipAds::showsStarted(), 1);
    EXPECT_EQ(ads::prime::PrimeAds::showsStarted(), 1);
}

// The cross-promotion views are ready (hidden) once the game runs: from the content's default ads
// when no ad server is configured.
TEST_F(AdsFlow, the_start_scene_prepares_hidden_ad_views_from_the_default_ads) {
    PlayIntoGame();
    ASSERT_TRUE(game::KOVAAdUIManager::Instance);
    auto& views = *game::KOVAAdUIManager::Instance;
    ASSERT_TRUE(views.currentFullscreenAd);
    ASSERT_TRUE(views.currentBannerAdPrefab);
    EXPECT_FALSE(views.currentFullscreenAd->activeSelf());
    EXPECT_EQ(views.currentFullscreenAd->name(), "FullscreenAdPrefab-H(Clone)");  // the 1920 x 1080 screen
    EXPECT_EQ(views.currentBannerAdPrefab->name(), "BannerAdPrefab-H(Clone)");
    ASSERT_TRUE(game::KOVAAdManager::Instance);
    EXPECT_EQ(game::KOVAAdManager::Instance->fullscreenAd->app_name, "Skyflit");
}

}  // namespace
