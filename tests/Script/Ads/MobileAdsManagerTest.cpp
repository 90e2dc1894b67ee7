/*
 * Runs a MobileAdsManager against two simulated ad networks, one frame at a time, and checks when
 * videos are offered, requested and shown and how a close is announced. The fixture pins the local
 * clock and gathers analytics records, so the tests can judge the manager by its flags, the log,
 * the networks' counters and the events sent. Network outcomes for the first load, the clock and
 * the app configuration have to be in place before the manager is created, because it applies its
 * configuration on waking and loads as soon as the networks start. Frames must then be stepped
 * before an answer can be seen.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Script/Ads/MobileAdsManager.h"
#include "Script/Analytics/AnalyticsManager.h"
#include "engine/app/App.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using game::MobileAdsManager;
using engine::Time;

namespace {

class AdManager : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Noon on 1 August 2025 lies past the opening date that the date test finds (17 July), so
        // the date rule holds nothing back unless a test pins another time.
        Pin({{2025, 8, 1}, 12, 0, 0});
        analytics::Sdk::Events().AddListener([this](const analytics::EventRecord& r) {
            // Sorted by content, not by kind: a record with an "event" field lands in design, and
            // an ad record lands in adEvents.
            if (r.fields.contains("event")) design.push_back(r.fields["event"].get<std::string>());
            if (r.kind == analytics::EventKind::Ad) adEvents.push_back(r.fields);
        });
    }
    void TearDown() override {
        // The pin was given the address of a fixture member, so it is released before that member
        // is destroyed.
        Time::pinLocalNow(nullptr);
        // The loaded configuration outlasts a test. It is reloaded only when Identifier replaced
        // it, so that later tests don't run under a foreign identifier.
        if (configChanged_) engine::App::LoadConfig(ANIMALGAME_CONTENT_DIR);
        EngineFixture::TearDown();
    }
    void Pin(Time::LocalTime t) {
        // The time is kept in a member because the clock gets a pointer; the address of the
        // parameter would dangle once this returns.
        now_ = t;
        Time::pinLocalNow(&now_);
    }
    // An app configuration with this identifier.
    void Identifier(const std::string& id) {
        const auto dir = dataDir / "content";
        std::filesystem::create_directories(dir / "config");
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // LoadConfig reads it. The id is written unescaped and must hold no quote or backslash.
        std::ofstream(dir / "config" / "app.json") << "{\"identifier\": \"" << id << "\"}";
        engine::App::LoadConfig(dir.string());
        configChanged_ = true;
    }
    // Both networks answer at once; the analytics service runs so events can be seen.
    MobileAdsManager& Create() {
        // The networks start once the analytics service has (it takes a frame), so their events count.
        auto& p = ads::prime::PrimeAds::Settings();
        p.initSeconds = 0.05f;
        p.loadSeconds = 0;
        p.watchSeconds = 1;
        auto& c = ads::clip::ClipAds::Settings();
        c.initSeconds = 0.05f;
        c.loadSeconds = 0;
        c.watchSeconds = 1;
        engine::SceneObject::Create("AnalyticsManager").AddComponent<game::AnalyticsManager>();
        // Configured before it wakes, as content does.
        auto& obj = engine::SceneObject::Create("MobileAdsManager");
        // An active object would wake the component inside AddComponent, while the ids and tags
        // below are still unset. SetActive(true) then wakes it with all of them filled in.
        obj.SetActive(false);
        auto& m = obj.AddComponent<MobileAdsManager>();
        m.RewardAdId = "unit-1";
        m.FirstNetworkTag = "Prime";
        m.SecondNetworkTag = "Clip";
        m.VideoGameId = "game-1";
        obj.SetActive(true);
        return m;
    }
    // Made, networks started, both videos loaded.
    MobileAdsManager& Ready() {
        auto& m = Create();
        Step(6);
        EXPECT_TRUE(m.IsRewardedAdReady());
        EXPECT_TRUE(m.isRewardedAdReady());
        return m;
    }
    // Counts RewardAdClosed and records IsRewardFinished and the frame at each.
    void Listen(MobileAdsManager& m) {
        // The flag is copied at the moment of the call, since a later show resets it. The manager
        // is captured by reference and has to outlive the listener.
        m.RewardAdClosed.AddListener([this, &m] {
            closes.push_back({m.IsRewardFinished, rt().time().frameCount});
        });
    }
    struct Close {
        bool finished;
        long long frame;
    };
    std::vector<Close> closes;
    std::vector<std::string> design;
    std::vector<nlohmann::json> adEvents;

private:
    Time::LocalTime now_{};
    bool configChanged_ = false;
};

TEST_F(AdManager, the_date_rule_opens_at_local_midnight_of_today_plus_the_delay) {
    struct Case {
        Time::LocalTime now;
        bool ready;
    };
    // The first two rows are one second apart and fix the opening instant. The last two catch a
    // comparison that ignores the year: 1 January 2026 has an earlier month and day yet is open,
    // and 31 December 2024 has later ones yet is closed.
    const Case cases[] = {
        {{{2025, 7, 16}, 23, 59, 59}, false},
        {{{2025, 7, 17}, 0, 0, 0}, true},
        {{{2026, 1, 1}, 8, 0, 0}, true},
        {{{2024, 12, 31}, 12, 0, 0}, false},
    };
    // One manager serves all the rows. Its videos stay loaded, so only the pinned clock can change
    // the answer, which shows that the date is worked out anew at each query.
    auto& m = Ready();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.date.day);
        Pin(c.now);
        EXPECT_EQ(m.IsRewardedAdReady(), c.ready);
        EXPECT_EQ(m.isRewardedAdReady(), c.ready);
    }
    m.adsDelayTime = 30;  // each network has its own delay
    // With the earlier delay 20 July was open, as the rule opened on the 17th. The longer delay
    // closes it for the first network only.
    Pin({{2025, 7, 20}, 0, 0, 0});
    EXPECT_FALSE(m.IsRewardedAdReady());
    EXPECT_TRUE(m.isRewardedAdReady());
}

TEST_F(AdManager, a_start_date_that_is_not_a_date_offers_no_video_and_is_said_once) {
    auto& m = Ready();
    // Each text breaks the form differently: wrong separators, a one-digit month, a day that
    // February lacks, no text, a trailing space.
    for (const char* bad : {"2025-07-10", "2025/7/10", "2025/02/30", "", "2025/07/10 "}) {
        SCOPED_TRACE(bad);
        m.today = bad;
        EXPECT_FALSE(m.IsRewardedAdReady());
        EXPECT_FALSE(m.isRewardedAdReady());
        // Asking the first network again after the second checks that neither repeats the message:
        // 15 queries over five texts leave five log lines.
        EXPECT_FALSE(m.IsRewardedAdReady());
    }
    int said = 0;
    for (auto& l : logLines) said += l.text.find("is not a date of the form yyyy/MM/dd") != std::string::npos;
    EXPECT_EQ(said, 5);
}

TEST_F(AdManager, start_up_configures_both_networks_and_preloads_a_video_from_each) {
    auto& m = Create();
    // Checked before any frame runs, so these settings must be made while the component wakes,
    // ahead of either network's start.
    EXPECT_TRUE(ads::prime::PrimeAds::eventsOnMainThread());
    EXPECT_EQ(ads::prime::PrimeAds::requestConfiguration().childDirected, ads::prime::ChildDirectedTag::No);
    EXPECT_FALSE(ads::clip::ClipAds::metaData("privacy", "mode"));
    Step(6);
    EXPECT_EQ(ads::prime::PrimeAds::lastLoadedAdUnit(), "unit-1");
    EXPECT_EQ(ads::clip::ClipAds::gameId(), "game-1");
    EXPECT_FALSE(ads::clip::ClipAds::testMode());
    EXPECT_TRUE(m._RewardAdReady);
    EXPECT_TRUE(m.IsRewardAdLoading);  // stays set while the loaded video waits
    // Only the presence of each event is checked, not its order, because the two networks load
    // independently.
    for (const char* e : {"LoadAds:PrimeReward", "LoadAds:PrimeReward:Success", "LoadAds:ClipAds", "LoadAds:ClipAds:Success"})
        EXPECT_NE(std::find(design.begin(), design.end(), e), design.end()) << e;
}

TEST_F(AdManager, the_child_tag_and_privacy_mode_follow_the_application_identifier) {
    struct Case {
        const char* id;
        Time::LocalTime now;
        ads::prime::ChildDirectedTag tag;
        bool privacy;
    };
    using Tag = ads::prime::ChildDirectedTag;
    // The first three rows put the end of the child tag between 1 June 23:59:59 and 2 June 00:00.
    // The last two share the early date, so there the identifier alone decides: one gets the
    // privacy mode instead of the tag, the other gets neither.
    const Case cases[] = {
        {"com.tarnbury.skyflit", {{2025, 6, 1}, 23, 59, 59}, Tag::Yes, false},
        {"com.tarnbury.purrow", {{2025, 5, 20}, 0, 0, 0}, Tag::Yes, false},
        {"com.tarnbury.purrow", {{2025, 6, 2}, 0, 0, 0}, Tag::No, false},
        {"com.tarnbury.deepfin", {{2025, 5, 20}, 0, 0, 0}, Tag::No, true},
        {"com.example.other", {{2025, 5, 20}, 0, 0, 0}, Tag::No, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Restart, identifier and clock come before Create because the results are read right
        // after it, with no frame in between.
        Restart();
        Identifier(c.id);
        Pin(c.now);
        Create();
        EXPECT_EQ(ads::prime::PrimeAds::requestConfiguration().childDirected, c.tag);
        // Only the presence of the mode is compared; its value is not looked at.
        EXPECT_EQ(ads::clip::ClipAds::metaData("privacy", "mode").has_value(), c.privacy);
    }
}

TEST_F(AdManager, a_first_network_close_reaches_listeners_on_the_next_frame_with_the_final_reward) {
    struct Case {
        ads::ShowOutcome outcome;
        bool finished;
    };
    for (const Case c : {Case{ads::ShowOutcome::Earned, true}, Case{ads::ShowOutcome::Skipped, false},
                         Case{ads::ShowOutcome::Failed, false}}) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        Restart();
        // The vector belongs to the fixture and would still hold the previous outcome's close,
        // which would break the size check below.
        closes.clear();
        auto& m = Ready();
        Listen(m);
        // Without this the check after ShowRewardedAd would pass on an untouched flag. It proves
        // that a show resets the reward before the video plays, so a skipped video can't inherit
        // an earlier one's reward.
        m.IsRewardFinished = true;  // stale from an earlier video
        ads::prime::PrimeAds::Settings().nextShows = {c.outcome};
        m.ShowRewardedAd();
        EXPECT_FALSE(m.IsRewardFinished);
        // -1 means that no close has been seen yet. The predicate notes the first frame on which
        // the flag is up; if that is frame 40, the listener has to be called in frame 41.
        long long closedIn = -1;
        StepUntil([&] {
            if (closedIn < 0 && m.IsRewardAdClosed) closedIn = rt().time().frameCount;
            return !closes.empty();
        }, 200);
        ASSERT_EQ(closes.size(), 1u);
        EXPECT_EQ(closes[0].finished, c.finished);
        EXPECT_EQ(closes[0].frame, closedIn + 1);
        EXPECT_FALSE(m.IsRewardAdClosed);
        Step(3);  // the next video was requested at the close
        EXPECT_TRUE(m.IsRewardedAdReady());
        EXPECT_EQ(closes.size(), 1u);
    }
    EXPECT_TRUE(LoggedContaining("Rewarded ad failed to show: "));
}

TEST_F(AdManager, the_first_network_logs_the_reward_and_the_close_and_counts_the_show) {
    auto& m = Ready();
    m.ShowRewardedAd();
    // Enough frames for the one-second video and for the close that is passed on a frame later.
    Step(80);
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "Rewarded ad granted a reward: 1"));
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "Rewarded ad closed."));
    // Exactly one ad record also shows that loading sends none, since both networks have loaded by
    // now.
    ASSERT_EQ(adEvents.size(), 1u);
    EXPECT_EQ(adEvents[0]["sdkName"], "Prime");
    EXPECT_EQ(adEvents[0]["placement"], "");
}

TEST_F(AdManager, two_closes_before_a_frame_passes_raise_one_close_and_nobody_listening_clears_the_flag) {
    auto& m = Ready();
    Listen(m);
    // Setting the flag by hand stands in for a close reported by the network. It is a plain flag
    // and not a counter, so the second assignment merges with the first.
    m.IsRewardAdClosed = true;
    m.IsRewardAdClosed = true;
    Step(2);
    EXPECT_EQ(closes.size(), 1u);
    // The flag must be cleared even with no listener; left up, it would deliver an old close to
    // whoever subscribes next.
    m.RewardAdClosed.RemoveAllListeners();
    m.IsRewardAdClosed = true;
    Step();
    EXPECT_FALSE(m.IsRewardAdClosed);
}

TEST_F(AdManager, a_video_that_is_not_ready_is_not_shown) {
    // Set before Create, because the first load starts by itself once the network is up.
    ads::prime::PrimeAds::Settings().load = ads::LoadOutcome::NoFill;
    auto& m = Create();
    Step(6);
    EXPECT_FALSE(m.IsRewardedAdReady());
    // A failed load clears the flag, unlike a loaded video, which keeps it set. Otherwise the next
    // request would be turned away as still loading.
    EXPECT_FALSE(m.IsRewardAdLoading);
    EXPECT_TRUE(LoggedContaining("Rewarded ad failed to load an ad with error : No fill"));
    EXPECT_NE(std::find(design.begin(), design.end(), "LoadAds:PrimeReward:Failed"), design.end());
    m.ShowRewardedAd();
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "Rewarded ad is not ready yet"));
    EXPECT_EQ(ads::prime::PrimeAds::showsStarted(), 0);
    // No retry: the network stays without a video.
    Step(600);
    EXPECT_EQ(ads::prime::PrimeAds::loadsStarted(), 1);
}

TEST_F(AdManager, a_request_while_one_is_out_waits_unless_the_first_is_600_seconds_old) {
    ads::prime::PrimeAds::Settings().loadSeconds = 10000;  // the answer never comes in this test
    auto& m = Create();
    Step(6);
    ASSERT_EQ(ads::prime::PrimeAds::loadsStarted(), 1);
    // No frame runs between this line and the request, so the age is 599 seconds, one short of the
    // limit. At 600 below the request goes through, so the limit itself counts as old enough.
    m.beforeRewardAdTime = engine::Time::time() - 599.0f;
    m.RequestRewardedAd();
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "RewardedAd Is Loading"));
    EXPECT_EQ(ads::prime::PrimeAds::loadsStarted(), 1);
    m.beforeRewardAdTime = engine::Time::time() - 600.0f;
    m.RequestRewardedAd();
    EXPECT_EQ(ads::prime::PrimeAds::loadsStarted(), 2);
    EXPECT_TRUE(m.IsRewardAdLoading);
}

TEST_F(AdManager, a_second_network_load_failure_is_logged_and_not_retried) {
    ads::clip::ClipAds::Settings().load = ads::LoadOutcome::NoFill;
    auto& m = Create();
    Step(6);
    EXPECT_FALSE(m.isRewardedAdReady());
    EXPECT_TRUE(LoggedContaining("Error loading Ad Unit: rewardedVideo - NO_FILL - No fill"));
    EXPECT_NE(std::find(design.begin(), design.end(), "LoadAds:ClipAds:Failed"), design.end());
    Step(100);
    EXPECT_EQ(ads::clip::ClipAds::loadsStarted(), 1);
    // A failure does not lock the network: once it has videos again, an explicit load and one
    // frame are enough.
    ads::clip::ClipAds::Settings().load = ads::LoadOutcome::Fill;
    m.LoadVideoRewardAd();
    Step();
    EXPECT_TRUE(m.isRewardedAdReady());
}

TEST_F(AdManager, a_second_manager_destroys_itself_and_the_first_stays) {
    auto& first = Create();
    Step();
    auto& second = engine::SceneObject::Create("MobileAdsManager").AddComponent<MobileAdsManager>();
    // The duplicate decides while waking, inside AddComponent, but is removed later. The reference
    // is therefore still valid here and must not be used after the next Step.
    EXPECT_TRUE(second.sceneObject().destroyRequested());
    Step();
    EXPECT_EQ(MobileAdsManager::Instance.get(), &first);
    // A count of one shows that the duplicate gave way before it reached the network's start.
    EXPECT_EQ(ads::clip::ClipAds::initializeCalls(), 1);
}

}  // namespace
