/*
 * Plays rewarded videos from the HUD and the start menu and checks what they pay, which panels
 * they leave open and which events they send. Three of the tests loop over every pairing of
 * network and outcome. For each pairing, Start restarts the engine, sets up both networks so that
 * at most one has a video, and creates the managers; then Hud or Menu builds the screen, and Watch
 * runs frames until the video has ended. Payments are read from the coin balance and from the
 * analytics events that Start's listener collects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Script/Ads/MobileAdsManager.h"
#include "Script/Analytics/AnalyticsManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/UI/GameSceneUI.h"
#include "Script/UI/StartSceneUI.h"
#include "Script/support/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using game::GameSceneUI;
using game::MobileAdsManager;
using game::PlayerPrefsKey;
using game::StartSceneUI;

namespace {

enum class Network { First, Second };
// How the one offered network behaves: its video loads and is watched, closed early or fails to show,
// or it never loads (an error or no fill).
enum class Outcome { Earned, Skipped, ShowFailed, LoadError, NoFill };

struct Case {
    Network network;
    Outcome outcome;
    // Skipped and failed videos pay nothing even though they did load, so this is narrower than "a
    // video was available".
    bool pays() const { return outcome == Outcome::Earned; }
};

std::string Describe(const Case& c) {
    // Indexed by the value of Outcome, so the texts must stay in the order of the enum.
    static const char* outcomes[] = {"earned", "skipped", "show failed", "load error", "no fill"};
    return std::string(c.network == Network::First ? "first network, " : "second network, ") +
           outcomes[static_cast<int>(c.outcome)];
}

// Two networks times five outcomes give 10 cases; a new Outcome has to be added to the inner list
// by hand.
std::vector<Case> AllCases() {
    std::vector<Case> out;
    for (Network n : {Network::First, Network::Second})
        for (Outcome o : {Outcome::Earned, Outcome::Skipped, Outcome::ShowFailed, Outcome::LoadError, Outcome::NoFill})
            out.push_back({n, o});
    return out;
}

// The ad manager with one network offering videos as the case says (the other has none), and the HUD
// and the start menu with the panels their video flows touch.
class RewardedFlows : public testing_support::EngineFixture {
protected:
    game_test::RunStateGuard runState_;

    void SetUp() override {
        EngineFixture::SetUp();
        now_ = {{2025, 8, 1}, 12, 0, 0};
        // The clock keeps the address of now_, not a copy, so now_ has to live as long as it is
        // pinned. A fixed time keeps results from depending on when the tests run.
        engine::Time::pinLocalNow(&now_);
    }
    void TearDown() override {
        // Unpinned first, so that nothing reads the fixture's now_ after the fixture is gone.
        engine::Time::pinLocalNow(nullptr);
        EngineFixture::TearDown();
    }
    void Start(const Case& c) {
        // Comes first, so the objects and listeners of the case before are out of the way. The
        // tests count exactly one payment per case, which would fail if an earlier listener were
        // still recording.
        Restart();
        resourceEvents.clear();
        design.clear();
        PlayerPrefsKey::isFirstShowRewardAds = true;
        auto& prime = ads::prime::PrimeAds::Settings();
        auto& clip = ads::clip::ClipAds::Settings();
        // The settings are shared by all cases, so both networks go back to no video before the
        // offered one is changed; otherwise the network of an earlier case could still supply one.
        for (ads::NetworkSettings* s : {&prime, &clip}) {
            s->initSeconds = 0.05f;
            s->loadSeconds = 0.1f;
            s->watchSeconds = 1;
            s->load = ads::LoadOutcome::NoFill;
        }
        ads::NetworkSettings& offered = c.network == Network::First ? prime : clip;
        // Skipped and ShowFailed still need a video that loads, so they fall through to Fill along
        // with Earned.
        offered.load = c.outcome == Outcome::LoadError ? ads::LoadOutcome::Error
                       : c.outcome == Outcome::NoFill  ? ads::LoadOutcome::NoFill
                                                       : ads::LoadOutcome::Fill;
        // LoadError and NoFill end up as Earned here, which has no effect because nothing loads
        // that could be shown.
        offered.show = c.outcome == Outcome::Skipped      ? ads::ShowOutcome::Skipped
                       : c.outcome == Outcome::ShowFailed ? ads::ShowOutcome::Failed
                                                          : ads::ShowOutcome::Earned;
        engine::SceneObject::Create("AnalyticsManager").AddComponent<game::AnalyticsManager>();
        auto& adsObject = engine::SceneObject::Create("MobileAdsManager");
        // Switched off while the ids and tags are filled in, so the manager does not start with
        // empty ones.
        adsObject.SetActive(false);
        ads = &adsObject.AddComponent<MobileAdsManager>();
        ads->RewardAdId = "unit-1";
        ads->FirstNetworkTag = "Prime";
        ads->SecondNetworkTag = "Clip";
        ads->VideoGameId = "game-1";
        adsObject.SetActive(true);
        // Resource events are kept whole for their item ids; of the others, only the name under
        // "event" is kept, for Sent.
        analytics::Sdk::Events().AddListener([this](const analytics::EventRecord& r) {
            if (r.kind == analytics::EventKind::Resource) resourceEvents.push_back(r.fields);
            else if (r.fields.contains("event")) design.push_back(r.fields["event"].get<std::string>());
        });
        // The 20 frames have to cover 0.05 s of start-up and 0.1 s of loading; longer times in the
        // settings need more frames.
        Step(20);  // started and loaded
    }
    GameSceneUI& Hud() {
        auto& obj = engine::SceneObject::Create("GameSceneUI");
        obj.SetActive(false);
        auto& hud = obj.AddComponent<GameSceneUI>();
        // The panels are separate objects, not children, so switching the HUD on does not affect
        // whether they show.
        hud.VideoPanel = &engine::SceneObject::Create("VideoPanel");
        hud.RevivePanel = &engine::SceneObject::Create("RevivePanel");
        hud.VideoPanel->SetActive(false);
        hud.RevivePanel->SetActive(false);
        obj.SetActive(true);
        Step();
        return hud;
    }
    StartSceneUI& Menu() {
        auto& obj = engine::SceneObject::Create("StartSceneUI");
        obj.SetActive(false);
        auto& menu = obj.AddComponent<StartSceneUI>();
        menu.m_VideoPanel = &engine::SceneObject::Create("VideoPanel");
        menu.m_VideoPanel->SetActive(false);
        // Left active, so the tests can see the menu hide it with the offer and bring it back.
        menu.m_characterParent = &engine::SceneObject::Create("CharacterParent");
        obj.SetActive(true);
        Step();
        return menu;
    }
    // Runs frames until the video is over and handled (both networks' videos last 1 s).
    void Watch() { Step(90); }
    int Coins() { return PlayerPrefsKey::GetGameCoins(); }
    int VideoAdPayments() {
        int n = 0;
        // A record without an itemId yields the empty default and adds 0.
        for (auto& e : resourceEvents) n += e.value("itemId", "") == "VideoAd";
        return n;
    }
    bool Sent(const std::string& name) { return std::find(design.begin(), design.end(), name) != design.end(); }

    // Replaced by each Start; the manager of the case before must not be used after the restart.
    MobileAdsManager* ads = nullptr;
    std::vector<nlohmann::json> resourceEvents;
    std::vector<std::string> design;

private:
    engine::Time::LocalTime now_{};
};

TEST_F(RewardedFlows, the_hud_coin_video_pays_300_once_on_earned_and_nothing_otherwise) {
    for (const Case& c : AllCases()) {
        SCOPED_TRACE(Describe(c));
        Start(c);
        auto& hud = Hud();
        const int before = Coins();
        hud.ShowVideoPanel();
        hud.VideoPlay();
        // Of the first network's outcomes, a failed show counts here too: it also ends in a close.
        // The second network takes another path and is judged only by the result after Watch.
        if (c.network == Network::First && c.outcome != Outcome::LoadError && c.outcome != Outcome::NoFill) {
            // The close reaches the HUD on the frame after the network closed the video.
            ASSERT_TRUE(StepUntil([&] { return ads->IsRewardAdClosed; }, 200));
            EXPECT_EQ(Coins(), before);
            Step();
        }
        Watch();
        EXPECT_EQ(Coins(), before + (c.pays() ? GameSceneUI::kVideoCoins : 0));
        EXPECT_EQ(VideoAdPayments(), c.pays() ? 1 : 0);
        // A watched or closed video closes the panel; a second-network video that earned nothing leaves it.
        const bool closesPanel = c.pays() || (c.network == Network::First && c.outcome != Outcome::LoadError &&
                                              c.outcome != Outcome::NoFill);
        EXPECT_EQ(hud.VideoPanel->activeSelf(), !closesPanel);
        if (c.pays()) {
            // A second video pays once again: no handler of the first one is still waiting.
            hud.VideoPlay();
            Watch();
            EXPECT_EQ(Coins(), before + 2 * GameSceneUI::kVideoCoins);
            // For the first network the expected name is "ShowAds:PrimeRewardAd:GameScene": the
            // tag set in Start stands directly before "RewardAd".
            EXPECT_TRUE(Sent(std::string("ShowAds:") + (c.network == Network::First ? "Prime" : "Clip") +
                             "RewardAd:GameScene"));
        }
    }
}

TEST_F(RewardedFlows, the_revive_by_video_revives_once_on_earned_and_leaves_the_offer_otherwise) {
    for (const Case& c : AllCases()) {
        SCOPED_TRACE(Describe(c));
        Start(c);
        auto& hud = Hud();
        hud.ShowRevivePanel();
        const int before = Coins();
        hud.VideoRevive();
        Watch();
        EXPECT_EQ(hud.RevivePanel->activeSelf(), !c.pays());
        // The event marks that a video was there to play, not that it paid: it is sent for skipped
        // and failed shows, and missing when nothing loaded.
        EXPECT_EQ(Sent("GameScene:Revive:Video"), c.outcome != Outcome::LoadError && c.outcome != Outcome::NoFill);
        // A coin video after a revive video that earned nothing: the revive handler is gone, and the
        // coin video pays only coins.
        hud.RevivePanel->SetActive(true);
        // Just the show result changes, on both networks so that the offered one is covered. A
        // network that failed to load still has no video, so those cases pay nothing.
        ads::prime::PrimeAds::Settings().show = ads::ShowOutcome::Earned;
        ads::clip::ClipAds::Settings().show = ads::ShowOutcome::Earned;
        hud.VideoPlay();
        Watch();
        EXPECT_TRUE(hud.RevivePanel->activeSelf());
        const bool loads = c.outcome != Outcome::LoadError && c.outcome != Outcome::NoFill;
        // Compared with the balance from before the revive, so this also proves that the revive
        // video itself paid no coins.
        EXPECT_EQ(Coins(), before + (loads ? GameSceneUI::kVideoCoins : 0));
    }
}

TEST_F(RewardedFlows, the_start_menus_help_video_pays_300_once_on_earned_and_restores_the_menu) {
    for (const Case& c : AllCases()) {
        SCOPED_TRACE(Describe(c));
        Start(c);
        auto& menu = Menu();
        const int before = Coins();
        menu.ShowVideoPanel();  // the offer when coins run short
        EXPECT_FALSE(menu.m_characterParent->activeSelf());
        menu.VideoPlay();
        Watch();
        EXPECT_EQ(Coins(), before + (c.pays() ? StartSceneUI::kVideoCoins : 0));
        EXPECT_EQ(VideoAdPayments(), c.pays() ? 1 : 0);
        // A failed show counts as shown for the first network but not for the second. Unlike the
        // HUD, which keeps its panel after a skipped second-network video, the menu is restored in
        // that case.
        const bool shown = c.outcome != Outcome::LoadError && c.outcome != Outcome::NoFill &&
                           !(c.network == Network::Second && c.outcome == Outcome::ShowFailed);
        EXPECT_EQ(menu.m_VideoPanel->activeSelf(), !shown);
        EXPECT_EQ(menu.m_characterParent->activeSelf(), shown);
        if (c.pays()) {
            menu.VideoPlay();
            Watch();
            EXPECT_EQ(Coins(), before + 2 * StartSceneUI::kVideoCoins);
        }
    }
}

TEST_F(RewardedFlows, the_video_entries_show_while_a_video_is_ready) {
    Start({Network::Second, Outcome::Earned});
    auto& obj = engine::SceneObject::Create("GameSceneUI");
    obj.SetActive(false);
    auto& hud = obj.AddComponent<GameSceneUI>();
    // Created active, so the check after the first frame proves that the HUD itself hides it.
    hud.AddBtn = &engine::SceneObject::Create("AddBtn");
    hud.VideoBtn = &engine::SceneObject::Create("VideoBtn");
    obj.SetActive(true);
    Step();
    EXPECT_FALSE(hud.AddBtn->activeSelf());
    // The buttons appear after a delay rather than on the first frame, even though Start has
    // already loaded the video.
    Advance(1.1f);
    EXPECT_TRUE(hud.AddBtn->activeSelf());
    EXPECT_TRUE(hud.VideoBtn->activeSelf());
    hud.VideoPlay();  // the first video clears the attention marker for good
    EXPECT_FALSE(PlayerPrefsKey::isFirstShowRewardAds);
    // The 3 s must hold 1 s of watching, 0.1 s of loading and the HUD's delay in noticing the new
    // video.
    Advance(3);  // watched and the next one loaded
    EXPECT_TRUE(hud.AddBtn->activeSelf());
    EXPECT_FALSE(hud.VideoBtn->activeSelf());
}

}  // namespace
