/*
 * Plays out a rewarded video's life on timers: start, load, show and close are callbacks on one
 * queue, with outcomes taken from the settings. PrimeState, one per runtime, holds that queue, the
 * start phase and the counters. Initialize must have finished successfully before Load can yield a
 * video, and a video plays at most once. Outcomes are picked when a method is called and reported
 * later by the queued callback.
 */
#include "packages/ads/PrimeAds.h"

#include <utility>

#include "engine/core/Runtime.h"
#include "engine/util/Log.h"

namespace ads::prime {
namespace {

struct PrimeState {
    NetworkSettings settings = NetworkSettings::FromConfig("/ads/prime/simulation");
    CallbackQueue queue;
    bool eventsOnMainThread = false;
    RequestConfiguration configuration;
    enum class Phase { NotAsked, Starting, Started, Failed } phase = Phase::NotAsked;
    int loads = 0;
    int shows = 0;
    std::string lastAdUnit;
};

PrimeState& State() { return engine::Runtime::Current().Service<PrimeState>(); }

}  // namespace

void PrimeAds::SetEventsOnMainThread(bool onMainThread) { State().eventsOnMainThread = onMainThread; }
bool PrimeAds::eventsOnMainThread() { return State().eventsOnMainThread; }
void PrimeAds::SetRequestConfiguration(const RequestConfiguration& configuration) { State().configuration = configuration; }
const RequestConfiguration& PrimeAds::requestConfiguration() { return State().configuration; }

void PrimeAds::Initialize(std::function<void(const InitStatus&)> done) {
    PrimeState& s = State();
    // A failed start also counts as asked, so Failed is final for this runtime.
    if (s.phase != PrimeState::Phase::NotAsked) {
        engine::Log::Warning("PrimeAds: Initialize was called again and is ignored");
        return;
    }
    s.phase = PrimeState::Phase::Starting;
    const bool ok = s.settings.initSucceeds;
    // Holding s by reference works because the queue that runs this is a member of s.
    s.queue.After(s.settings.initSeconds, [&s, ok, done = std::move(done)] {
        s.phase = ok ? PrimeState::Phase::Started : PrimeState::Phase::Failed;
        if (done) done(InitStatus{ok, ok ? "" : "simulated initialization failure"});
    });
}

bool PrimeAds::isInitialized() { return State().phase == PrimeState::Phase::Started; }
NetworkSettings& PrimeAds::Settings() { return State().settings; }
int PrimeAds::loadsStarted() { return State().loads; }
const std::string& PrimeAds::lastLoadedAdUnit() { return State().lastAdUnit; }
int PrimeAds::showsStarted() { return State().shows; }

void RewardedVideo::Load(const std::string& adUnitId, const AdRequest&, LoadCallback done) {
    PrimeState& s = State();
    ++s.loads;
    s.lastAdUnit = adUnitId;
    std::optional<AdError> error;
    // A rejected request counts as a load but skips TakeLoad, so a scripted outcome stays for the
    // next valid one. The phase is read now: with a 0.2 s start and a 0.5 s load, a Load made
    // right after Initialize still reports an error.
    if (s.phase != PrimeState::Phase::Started) error = AdError{"the network is not initialized"};
    else if (adUnitId.empty()) error = AdError{"no ad unit id"};
    const LoadOutcome outcome = error ? LoadOutcome::Error : s.settings.TakeLoad();
    if (!error && outcome == LoadOutcome::NoFill) error = AdError{"No fill"};
    if (!error && outcome == LoadOutcome::Error) error = AdError{"simulated load error"};
    s.queue.After(s.settings.loadSeconds, [adUnitId, error, done = std::move(done)] {
        if (!done) return;
        if (error) done(nullptr, error);
        else done(std::make_shared<RewardedVideo>(adUnitId), std::nullopt);
    });
}

bool RewardedVideo::CanShowAd() const { return !shown_ && !destroyed_ && State().settings.canShow; }

void RewardedVideo::Show(std::function<void(const Reward&)> onReward) {
    PrimeState& s = State();
    std::weak_ptr<RewardedVideo> self = weak_from_this();
    // A refusal caused by canShow leaves shown_ false, so the same video can be tried again later.
    if (!CanShowAd()) {
        s.queue.After(0, [self] {
            if (auto ad = self.lock(); ad && !ad->destroyed_) ad->ShowFailed.Invoke(AdError{"The ad cannot be shown"});
        });
        return;
    }
    // Set before the outcome is known, so a show that fails also uses up the video.
    shown_ = true;
    ++s.shows;
    const ShowOutcome outcome = s.settings.TakeShow();
    if (outcome == ShowOutcome::Failed) {
        s.queue.After(0, [self] {
            if (auto ad = self.lock(); ad && !ad->destroyed_) ad->ShowFailed.Invoke(AdError{"simulated show failure"});
        });
        return;
    }
    const float watch = s.settings.watchSeconds;
    // With watchSeconds 2 the tap comes after 1 second; with 0 it falls due together with the
    // close, and being queued first keeps it first.
    if (s.settings.click)
        s.queue.After(watch / 2, [self] {
            if (auto ad = self.lock(); ad && !ad->destroyed_) ad->Clicked.Invoke();
        });
    // The reward is delivered before the close, both at the end of the video.
    s.queue.After(watch, [self, outcome, onReward = std::move(onReward)] {
        // The lock keeps the video alive even if onReward drops the last outside reference.
        // destroyed_ is tested again below because onReward may call Destroy, which must silence
        // Closed.
        auto ad = self.lock();
        if (!ad || ad->destroyed_) return;
        if (outcome == ShowOutcome::Earned && onReward) onReward(Reward{});
        if (!ad->destroyed_) ad->Closed.Invoke();
    });
}

void RewardedVideo::Destroy() { destroyed_ = true; }

}  // namespace ads::prime
