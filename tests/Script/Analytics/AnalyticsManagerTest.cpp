/*
 * Checks how AnalyticsManager starts the analytics SDK and which events it lets through. The start
 * spans two frames: on the first the SDK is asked, on the second it answers, and only after a
 * successful answer are events sent. The fixture collects the fields of each sent record, so the
 * tests compare what leaves the service and not what was asked of it. Shown ads also raise a
 * counter in PlayerPrefsKey, which lives outside the service.
 */
#include <gtest/gtest.h>

#include "Script/Analytics/AnalyticsManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/support/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scenes.h"
#include "support/EngineFixture.h"

using game::AnalyticsManager;
using game::PlayerPrefsKey;

namespace {

class Analytics : public testing_support::EngineFixture {
protected:
    // Run-time state the tests change is put back when each ends.
    game_test::RunStateGuard runState_;

    void SetUp() override {
        EngineFixture::SetUp();
        // The counter is static and keeps its value between tests, so the exact counts below need
        // a start from zero.
        PlayerPrefsKey::ShowAdsCount = 0;
        analytics::Sdk::Events().AddListener([this](const analytics::EventRecord& r) { sent.push_back(r.fields); });
    }
    // The service as the first scene creates it; `succeeds` decides the SDK's start.
    AnalyticsManager& Create(bool succeeds = true) {
        // Has to come before the first frame, which is when the SDK is asked to start.
        analytics::Sdk::SetInitSucceeds(succeeds);
        return engine::SceneObject::Create("AnalyticsManager").AddComponent<AnalyticsManager>();
    }
    // Runs the first-run frame and the frame on which the SDK reports back.
    AnalyticsManager& Started(bool succeeds = true) {
        auto& service = Create(succeeds);
        Step(2);
        // Drops the StartGame event of a successful start, so that tests can index their own
        // events from zero.
        sent.clear();
        return service;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        // Falls back to the kind for records without an "event" field, and to an empty string if
        // both are missing, so no record disappears from the list.
        for (auto& e : sent) out.push_back(e.value("event", e.value("kind", std::string{})));
        return out;
    }
    std::vector<nlohmann::json> sent;
};

TEST_F(Analytics, a_successful_start_switches_tracking_off_and_sends_start_game_without_value) {
    auto& service = Create();
    Step(2);
    EXPECT_TRUE(service.isInitialized);
    EXPECT_FALSE(analytics::Sdk::advertisingIdTracking());
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "Initialization completed!"));
    ASSERT_EQ(names(), std::vector<std::string>{"StartGame"});
    // The key itself must be missing; a value of 0 would fail.
    EXPECT_FALSE(sent[0].contains("value"));
}

// Covers both waiting states: before the SDK is asked, and after it is asked but has not answered.
TEST_F(Analytics, events_before_the_start_are_dropped_and_the_counter_stays) {
    auto& service = Create();
    service.TrackEventDesign("ShowAds:Revive:GameScene", 0);
    service.TrackEventAds(analytics::AdAction::Show, analytics::AdType::RewardedVideo, "NetA", "Revive");
    Step();  // first run: the SDK is asked to start, and has not answered yet
    service.TrackEventProgression(analytics::ProgressionStatus::Complete, "Quest", "1", "", 0);
    service.TrackEventResource(analytics::ResourceFlowType::Source, "Gold", 10, "Kill", "Wolf");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(PlayerPrefsKey::ShowAdsCount, 0);
    Step();
    // Events that had been queued instead of dropped would show up here beside StartGame.
    EXPECT_EQ(names(), std::vector<std::string>{"StartGame"});
}

TEST_F(Analytics, a_failed_start_logs_and_leaves_the_service_silent) {
    auto& service = Create(false);
    Step(2);
    EXPECT_FALSE(service.isInitialized);
    EXPECT_TRUE(LoggedContaining("Initialization failed!"));
    // This name would raise the counter in a running service, so the zero below shows that
    // counting stops together with sending.
    service.TrackEventDesign("ShowAds:Revive:GameScene", -1);
    service.TrackEventResource(analytics::ResourceFlowType::Sink, "Gems", 1, "Shop", "Potion");
    // Extra frames, in case a late or repeated start would still let something out.
    Step(5);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(PlayerPrefsKey::ShowAdsCount, 0);
}

// The second part of the name is the token. Each show is sent first and followed by its count
// event: X gives 1, X again 2, and Y gives 3, not 1, because the tokens share one counter.
TEST_F(Analytics, show_ads_events_add_one_count_shared_by_all_tokens_valued_with_whole_seconds) {
    auto& service = Started();
    Advance(2.5f);
    service.TrackEventDesign("ShowAds:X:GameScene", -1);
    service.TrackEventDesign("ShowAds:X:GameScene", -1);
    service.TrackEventDesign("ShowAds:Y:StartScene", 5);
    EXPECT_EQ(names(), (std::vector<std::string>{"ShowAds:X:GameScene", "ShowAdsCount:X:1", "ShowAds:X:GameScene",
                                                 "ShowAdsCount:X:2", "ShowAds:Y:StartScene", "ShowAdsCount:Y:3"}));
    // The cast cuts off the fraction, so 2.6 seconds give 2. No frame has run since the events
    // were sent, so the clock still reads the same.
    const int wholeSeconds = static_cast<int>(rt().time().unscaledTime);
    EXPECT_EQ(sent[1]["value"], wholeSeconds);
    EXPECT_EQ(PlayerPrefsKey::ShowAdsCount, 3);
}

TEST_F(Analytics, banner_shows_and_names_without_a_second_part_are_sent_but_not_counted) {
    auto& service = Started();
    service.TrackEventDesign("ShowAds:Banner:StartScene", -1);
    // There is no token to build a count name from, so the service sends the event as it is, logs
    // the problem and leaves the counter alone.
    service.TrackEventDesign("ShowAds", -1);
    EXPECT_EQ(names(), (std::vector<std::string>{"ShowAds:Banner:StartScene", "ShowAds"}));
    EXPECT_EQ(PlayerPrefsKey::ShowAdsCount, 0);
    EXPECT_TRUE(LoggedContaining("has no second part"));
}

TEST_F(Analytics, a_value_of_minus_one_sends_no_value_and_zero_sends_zero) {
    auto& service = Started();
    service.TrackEventDesign("GameScene:Revive:Video", -1);
    service.TrackEventDesign("GameScene:Revive:Video", 0);
    // -2 is sent like any other number: only exactly -1 stands for "no value", not negative
    // numbers in general.
    service.TrackEventDesign("GameScene:Revive:Video", -2);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_FALSE(sent[0].contains("value"));
    EXPECT_EQ(sent[1]["value"], 0);
    EXPECT_EQ(sent[2]["value"], -2);
}

TEST_F(Analytics, ad_progression_and_resource_events_pass_through_unchanged) {
    auto& service = Started();
    service.TrackEventAds(analytics::AdAction::Show, analytics::AdType::RewardedVideo, "NetB", "Coins");
    service.TrackEventProgression(analytics::ProgressionStatus::Complete, "Quest", "7", "Wolf", 3);
    service.TrackEventResource(analytics::ResourceFlowType::Source, "Gold", 38, "Kill", "Wolf");
    // Stops the test before the indexed reads below, which would run past the end if an event were
    // lost.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0]["sdkName"], "NetB");
    EXPECT_EQ(sent[0]["placement"], "Coins");
    EXPECT_EQ(sent[1]["progression02"], "7");
    EXPECT_EQ(sent[1]["score"], 3);
    EXPECT_EQ(sent[2]["flow"], "Source");
    EXPECT_EQ(sent[2]["amount"], 38);
    EXPECT_EQ(sent[2]["currency"], "Gold");
}

// The scene is loaded before the first service has run a frame, so its start has to survive the
// change of scene as well.
TEST_F(Analytics, a_later_copy_destroys_itself_and_the_first_survives_scene_loads) {
    auto& first = Create();
    engine::Scenes::Register({"AnalyticsTestLater", [](engine::Scene&) {
                                  engine::SceneObject::Create("Copy").AddComponent<AnalyticsManager>();
                              },
                              {}});
    engine::Scenes::Load("AnalyticsTestLater");
    // Enough frames for the scene to load, the copy to wake and remove itself, and the first
    // service to get its answer.
    Step(3);
    EXPECT_EQ(AnalyticsManager::Instance, &first);
    EXPECT_EQ(engine::FindObjectsOfType<AnalyticsManager>().size(), 1u);
    // A single StartGame shows that the copy never brought about a second start.
    EXPECT_EQ(names(), std::vector<std::string>{"StartGame"});
    EXPECT_FALSE(LoggedContaining("Initialize was called again"));
}

}  // namespace
