/*
 * Drives two simulated ad networks through initialization, loading and showing, and compares the
 * callbacks they raise with expected sequences. The first network reports through lambdas and
 * events on a video object, the second through listener interfaces keyed by placement. Both get
 * their latencies and outcomes from static settings that a test changes before the call it wants
 * to influence. Answers come as the engine is stepped, so a test makes a request, steps, and then
 * looks at what was recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packages/ads/ClipAds.h"
#include "packages/ads/PrimeAds.h"
#include "support/EngineFixture.h"

using namespace ads;

namespace {

// ---- First network

class PrimeNetwork : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto& s = prime::PrimeAds::Settings();
        // With no latency, the single step in Initialize is enough to deliver the outcome. Tests
        // that care about the delay set their own value.
        s.initSeconds = 0;
        s.loadSeconds = 0.5f;
        s.watchSeconds = 2;
    }
    void Initialize() {
        prime::PrimeAds::Initialize([this](const prime::InitStatus& st) { initOutcomes.push_back(st.succeeded); });
        Step();
    }
    // Loads one video and waits for the answer.
    std::shared_ptr<prime::RewardedVideo> LoadOne() {
        // The callback writes to these locals by reference, so the wait below has to see the
        // answer before the function returns. Its limit of 200 steps is over 3 seconds, well
        // beyond the half second a load takes.
        bool answered = false;
        std::shared_ptr<prime::RewardedVideo> got;
        prime::RewardedVideo::Load("unit-1", {}, [&](std::shared_ptr<prime::RewardedVideo> ad, std::optional<prime::AdError> e) {
            answered = true;
            got = std::move(ad);
            if (e) loadErrors.push_back(e->message);
        });
        EXPECT_TRUE(StepUntil([&] { return answered; }, 200));
        return got;
    }
    // Shows the video and records its events in order.
    void Show(prime::RewardedVideo& ad) {
        // Listeners are added on every call, so calling this twice for one video would record its
        // events twice.
        ad.Closed.AddListener([this] { events.push_back("closed"); });
        ad.Clicked.AddListener([this] { events.push_back("clicked"); });
        ad.ShowFailed.AddListener([this](const prime::AdError&) { events.push_back("failed"); });
        ad.Show([this](const prime::Reward&) { events.push_back("reward"); });
    }
    std::vector<bool> initOutcomes;
    std::vector<std::string> loadErrors;
    std::vector<std::string> events;
};

TEST_F(PrimeNetwork, initialization_reports_its_configured_outcome_once_after_its_latency) {
    prime::PrimeAds::Settings().initSeconds = 0.3f;
    prime::PrimeAds::Settings().initSucceeds = false;
    prime::PrimeAds::Initialize([this](const prime::InitStatus& st) { initOutcomes.push_back(st.succeeded); });
    // Ten steps are about 0.17 s, still short of the 0.3 s latency; twenty more bring the total to
    // 0.5 s.
    Step(10);
    EXPECT_TRUE(initOutcomes.empty());
    Step(20);
    EXPECT_EQ(initOutcomes, std::vector<bool>{false});
    EXPECT_FALSE(prime::PrimeAds::isInitialized());
    // The failed first attempt is final: a second call neither retries nor reports to its
    // callback, so the count stays at one.
    prime::PrimeAds::Initialize([this](const prime::InitStatus& st) { initOutcomes.push_back(st.succeeded); });
    Step(30);
    EXPECT_EQ(initOutcomes.size(), 1u);
}

TEST_F(PrimeNetwork, a_load_fills_or_fails_as_set_step_by_step) {
    EXPECT_FALSE(LoadOne());  // before initialization
    Initialize();
    // Queued outcomes are used up one per load, in order. With two queued, the third load finds
    // the queue empty and fills.
    prime::PrimeAds::Settings().nextLoads = {LoadOutcome::NoFill, LoadOutcome::Error};
    EXPECT_FALSE(LoadOne());
    EXPECT_FALSE(LoadOne());
    auto ad = LoadOne();
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->CanShowAd());
    EXPECT_EQ(loadErrors, (std::vector<std::string>{"the network is not initialized", "No fill", "simulated load error"}));
    EXPECT_EQ(prime::PrimeAds::lastLoadedAdUnit(), "unit-1");
    // The setting is read when the question is asked, so it also affects a video that is already
    // loaded.
    prime::PrimeAds::Settings().canShow = false;
    EXPECT_FALSE(ad->CanShowAd());
}

TEST_F(PrimeNetwork, a_shown_video_ends_as_set_with_the_reward_before_the_close) {
    struct Case {
        ShowOutcome outcome;
        bool click;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {ShowOutcome::Earned, false, {"reward", "closed"}},
        {ShowOutcome::Earned, true, {"clicked", "reward", "closed"}},
        {ShowOutcome::Skipped, false, {"closed"}},
        {ShowOutcome::Failed, false, {"failed"}},
    };
    Initialize();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        // The cases share the fixture's record, so it is emptied before each show.
        events.clear();
        prime::PrimeAds::Settings().nextShows = {c.outcome};
        prime::PrimeAds::Settings().click = c.click;
        auto ad = LoadOne();
        ASSERT_TRUE(ad);
        Show(*ad);
        // A video counts as used from the moment it is shown, before any step has run.
        EXPECT_FALSE(ad->CanShowAd());
        Step(60);  // 1 s: the video still plays
        // Halfway through the 2 s video only a click may have arrived; a reward or close here
        // would be too early. A failed show is left out because its event may already be there.
        if (c.outcome != ShowOutcome::Failed) EXPECT_TRUE(events.empty() || events == std::vector<std::string>{"clicked"});
        // The total is now 150 steps, or 2.5 s, which is past the end of the video.
        Step(90);
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(PrimeNetwork, a_video_destroyed_or_let_go_of_while_it_plays_raises_nothing_more) {
    Initialize();
    auto ad = LoadOne();
    Show(*ad);
    // Destroying the video and dropping the test's pointer to it are two ways to end it early. The
    // 200 steps after each outlast the 2 s video, so a late reward or close would show up in the
    // record.
    ad->Destroy();
    Step(200);
    auto other = LoadOne();
    Show(*other);
    other.reset();
    Step(200);
    EXPECT_TRUE(events.empty());
}

TEST_F(PrimeNetwork, showing_a_video_twice_fails_the_second_show) {
    Initialize();
    auto ad = LoadOne();
    Show(*ad);
    // Calls the video directly, since the helper would add its listeners again. The second show is
    // refused while the first is still playing, so "failed" comes first and the first show then
    // ends normally with its reward and close.
    ad->Show(nullptr);
    Step(200);
    EXPECT_EQ(events, (std::vector<std::string>{"failed", "reward", "closed"}));
}

// ---- Second network

struct Recorder : clip::IInitListener, clip::ILoadListener, clip::IShowListener {
    // Load and show callbacks go into one list, so a test can check their order relative to each
    // other as well as their arguments.
    std::vector<std::string> calls;
    void OnInitComplete() override { calls.push_back("init"); }
    void OnInitFailed(clip::InitError e, const std::string&) override { calls.push_back(std::string("initFailed ") + clip::NameOf(e)); }
    void OnLoaded(const std::string& id) override { calls.push_back("loaded " + id); }
    void OnLoadFailed(const std::string& id, clip::LoadError e, const std::string&) override {
        calls.push_back("loadFailed " + id + " " + clip::NameOf(e));
    }
    void OnShowFailed(const std::string& id, clip::ShowError e, const std::string&) override {
        calls.push_back("showFailed " + id + " " + clip::NameOf(e));
    }
    void OnShowStarted(const std::string& id) override { calls.push_back("started " + id); }
    void OnShowClicked(const std::string& id) override { calls.push_back("clicked " + id); }
    void OnShowCompleted(const std::string& id, clip::ShowCompletionState s) override {
        calls.push_back("completed " + id + (s == clip::ShowCompletionState::Completed ? " completed" : " skipped"));
    }
};

class ClipNetwork : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        clip::ClipAds::Settings().initSeconds = 0;
        clip::ClipAds::Settings().loadSeconds = 0;
        clip::ClipAds::Settings().watchSeconds = 1;
    }
    void Initialize() {
        clip::ClipAds::Initialize("game-1", false, &rec);
        Step();
        // Removes the initialization entry, so tests start from an empty list and compare just
        // what follows.
        rec.calls.clear();
    }
    Recorder rec;
};

TEST_F(ClipNetwork, initialization_needs_a_game_id_and_can_be_made_to_fail) {
    clip::ClipAds::Initialize("", false, &rec);
    Step();
    EXPECT_EQ(rec.calls, std::vector<std::string>{"initFailed INVALID_ARGUMENT"});
    Restart();
    clip::ClipAds::Settings().initSeconds = 0;
    clip::ClipAds::Settings().initSucceeds = false;
    // The recorder belongs to the fixture and outlives the restart, so the earlier failure has to
    // be cleared by hand.
    rec.calls.clear();
    clip::ClipAds::Initialize("game-1", true, &rec);
    Step();
    EXPECT_EQ(rec.calls, std::vector<std::string>{"initFailed INTERNAL_ERROR"});
    // Test mode and game id are stored even though this initialization fails.
    EXPECT_TRUE(clip::ClipAds::testMode());
    EXPECT_EQ(clip::ClipAds::gameId(), "game-1");
}

TEST_F(ClipNetwork, a_placement_is_shown_once_per_load_with_the_callers_listener) {
    Initialize();
    // Nothing has been loaded yet, so this show ends in NOT_READY.
    clip::ClipAds::Show("rv", &rec);
    Step();
    clip::ClipAds::Settings().nextLoads = {LoadOutcome::NoFill};
    clip::ClipAds::Load("rv", &rec);
    Step();
    // The single queued NoFill went to the load before this one, so this load succeeds.
    clip::ClipAds::Load("rv", &rec);
    Step();
    clip::ClipAds::Settings().click = true;
    clip::ClipAds::Show("rv", &rec);
    // Seventy steps are about 1.17 s, just over the 1 s video, so the completion has arrived. The
    // next show then fails because the finished one used up the load.
    Step(70);
    clip::ClipAds::Show("rv", &rec);
    Step();
    clip::ClipAds::Load("rv", &rec);
    Step();
    clip::ClipAds::Settings().click = false;
    // These two outcomes serve the next two shows in order. Each needs its own load first, and the
    // failing one reports no start.
    clip::ClipAds::Settings().nextShows = {ShowOutcome::Skipped, ShowOutcome::Failed};
    clip::ClipAds::Show("rv", &rec);
    Step(70);
    clip::ClipAds::Load("rv", &rec);
    Step();
    clip::ClipAds::Show("rv", &rec);
    Step();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{
                             "showFailed rv NOT_READY", "loadFailed rv NO_FILL", "loaded rv", "started rv",
                             "clicked rv", "completed rv completed", "showFailed rv NOT_READY", "loaded rv",
                             "started rv", "completed rv skipped", "loaded rv", "showFailed rv VIDEO_PLAYER_ERROR"}));
}

// A listener that is an engine object and is gone before its answer.
class ListenerObject : public engine::Behaviour, public Recorder {};

TEST_F(ClipNetwork, a_destroyed_listener_is_not_called) {
    Initialize();
    auto& obj = engine::SceneObject::Create("Listener");
    auto& l = obj.AddComponent<ListenerObject>();
    clip::ClipAds::Load("rv", l);
    // The object goes away between the request and its answer. The load itself must still finish,
    // which the check on the placement confirms; the listener can no longer be asked what it
    // received.
    engine::DestroyImmediate(obj);
    Step(3);
    EXPECT_TRUE(clip::ClipAds::isLoaded("rv"));
}

TEST_F(ClipNetwork, metadata_is_kept_by_group_and_key) {
    // An unknown entry gives an empty result rather than an empty text, and storing one key leaves
    // other keys of the same group unset.
    EXPECT_FALSE(clip::ClipAds::metaData("privacy", "mode"));
    clip::ClipAds::SetMetaData("privacy", "mode", "app");
    EXPECT_EQ(clip::ClipAds::metaData("privacy", "mode"), "app");
    EXPECT_FALSE(clip::ClipAds::metaData("privacy", "other"));
}

}  // namespace
