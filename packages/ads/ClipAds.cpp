/*
 * Simulates a video ad network: no ad is fetched or played, and the configured settings decide how
 * each request ends and how long it takes. A placement goes through Initialize, Load and Show in
 * that order, and each step is refused until the one before has finished. Results reach listeners
 * through a delayed queue, which also makes the state changes that come with them. State, queue
 * and counters share one service object of the current runtime, so they belong to that runtime and
 * not to the process.
 */
#include "packages/ads/ClipAds.h"

#include <set>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/util/Log.h"

namespace ads::clip {
namespace {

struct ClipState {
    NetworkSettings settings = NetworkSettings::FromConfig("/ads/clip/simulation");
    CallbackQueue queue;
    std::map<std::pair<std::string, std::string>, std::string> metaData;
    // Starting leads to Started or Failed. Started is final, while Failed lets Initialize try
    // again.
    enum class Phase { NotAsked, Starting, Started, Failed } phase = Phase::NotAsked;
    std::string gameId;
    bool testMode = false;
    int initCalls = 0;
    int loads = 0;
    int shows = 0;
    // Placements ready to show. Loading one twice before a show still gives a single show.
    std::set<std::string> loaded;
    // True from an accepted show until its completion callback runs; one video at a time across
    // all placements.
    bool showing = false;
};

// Queued callbacks keep a reference to this object, and the queue that holds them is one of its
// members.
ClipState& State() { return engine::Runtime::Current().Service<ClipState>(); }

}  // namespace

const char* NameOf(InitError e) {
    switch (e) {
        case InitError::Unknown: return "UNKNOWN";
        case InitError::InternalError: return "INTERNAL_ERROR";
        case InitError::InvalidArgument: return "INVALID_ARGUMENT";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "UNKNOWN";
}

const char* NameOf(LoadError e) {
    switch (e) {
        case LoadError::Unknown: return "UNKNOWN";
        case LoadError::NotInitialized: return "NOT_INITIALIZED";
        case LoadError::InternalError: return "INTERNAL_ERROR";
        case LoadError::InvalidArgument: return "INVALID_ARGUMENT";
        case LoadError::NoFill: return "NO_FILL";
        case LoadError::Timeout: return "TIMEOUT";
    }
    return "UNKNOWN";
}

const char* NameOf(ShowError e) {
    switch (e) {
        case ShowError::Unknown: return "UNKNOWN";
        case ShowError::NotInitialized: return "NOT_INITIALIZED";
        case ShowError::NotReady: return "NOT_READY";
        case ShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
        case ShowError::AlreadyShowing: return "ALREADY_SHOWING";
        case ShowError::InternalError: return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

void ClipAds::SetMetaData(const std::string& group, const std::string& key, const std::string& value) {
    State().metaData[{group, key}] = value;
}

// Returns a copy, and nullopt for a pair never set, which keeps that apart from a value set to
// empty text.
std::optional<std::string> ClipAds::metaData(const std::string& group, const std::string& key) {
    auto& m = State().metaData;
    auto it = m.find({group, key});
    if (it == m.end()) return std::nullopt;
    return it->second;
}

bool ClipAds::isInitialized() { return State().phase == ClipState::Phase::Started; }

void ClipAds::Initialize(const std::string& gameId, bool testMode, IInitListener* listener,
                         std::shared_ptr<engine::LifeToken> alive) {
    ClipState& s = State();
    // Counted before the check below, so ignored calls show in initializeCalls() too.
    ++s.initCalls;
    if (s.phase == ClipState::Phase::Starting || s.phase == ClipState::Phase::Started) {
        // The listener of an ignored call is dropped and hears nothing, not even when the running
        // initialization ends.
        engine::Log::Warning("ClipAds: Initialize was called again and is ignored");
        return;
    }
    s.phase = ClipState::Phase::Starting;
    s.gameId = gameId;
    s.testMode = testMode;
    // The result is fixed now; changing the settings during the delay does not alter it. error is
    // filled in even on success but read only on failure.
    const bool ok = s.settings.initSucceeds && !gameId.empty();
    const InitError error = gameId.empty() ? InitError::InvalidArgument : InitError::InternalError;
    ListenerRef<IInitListener> who{listener, std::move(alive)};
    s.queue.After(s.settings.initSeconds, [&s, ok, error, who] {
        // The phase changes before the listener is told, so OnInitComplete can call Load at once,
        // and it changes even when there is no listener to tell.
        s.phase = ok ? ClipState::Phase::Started : ClipState::Phase::Failed;
        auto* l = who.get();
        if (!l) return;
        if (ok) l->OnInitComplete();
        else l->OnInitFailed(error, error == InitError::InvalidArgument ? "no game id" : "simulated initialization failure");
    });
}

void ClipAds::Load(const std::string& placementId, ILoadListener* listener, std::shared_ptr<engine::LifeToken> alive) {
    ClipState& s = State();
    ++s.loads;
    // The first matching refusal wins: an empty id before initialization reports NotInitialized.
    // TakeLoad is reached only when both checks pass, so a refused call asks for no outcome.
    std::optional<std::pair<LoadError, std::string>> error;
    if (s.phase != ClipState::Phase::Started) error = {{LoadError::NotInitialized, "the network is not initialized"}};
    else if (placementId.empty()) error = {{LoadError::InvalidArgument, "no placement id"}};
    else if (auto o = s.settings.TakeLoad(); o == LoadOutcome::NoFill) error = {{LoadError::NoFill, "No fill"}};
    else if (o == LoadOutcome::Error) error = {{LoadError::InternalError, "simulated load error"}};
    ListenerRef<ILoadListener> who{listener, std::move(alive)};
    // Refusals wait loadSeconds as well, just like real results.
    s.queue.After(s.settings.loadSeconds, [&s, placementId, error, who] {
        // The placement becomes ready only here, and before OnLoaded, so a listener can show it
        // from inside that callback. A failed load leaves an earlier successful one in place.
        if (!error) s.loaded.insert(placementId);
        auto* l = who.get();
        if (!l) return;
        if (error) l->OnLoadFailed(placementId, error->first, error->second);
        else l->OnLoaded(placementId);
    });
}

void ClipAds::Show(const std::string& placementId, IShowListener* listener, std::shared_ptr<engine::LifeToken> alive) {
    ClipState& s = State();
    ListenerRef<IShowListener> who{listener, std::move(alive)};
    // The outer lambda may hold references because it is used only during this call; the queued
    // one outlives the call and so copies the id and the listener reference.
    auto fail = [&s, &placementId, &who](ShowError error, std::string message) {
        s.queue.After(0, [placementId, who, error, message = std::move(message)] {
            if (auto* l = who.get()) l->OnShowFailed(placementId, error, message);
        });
    };
    if (s.phase != ClipState::Phase::Started) return fail(ShowError::NotInitialized, "the network is not initialized");
    if (s.showing) return fail(ShowError::AlreadyShowing, "another video is playing");
    // canShow off gives NotReady even for a loaded placement, which then stays loaded.
    if (!s.loaded.count(placementId) || !s.settings.canShow)
        return fail(ShowError::NotReady, "placement " + placementId + " is not ready");
    // A shown placement has to be loaded again before its next show.
    s.loaded.erase(placementId);
    ++s.shows;
    const ShowOutcome outcome = s.settings.TakeShow();
    // By now the load is used up and the show counted, so a failed show needs a new Load. showing
    // is still false and blocks nothing.
    if (outcome == ShowOutcome::Failed) return fail(ShowError::VideoPlayerError, "simulated show failure");
    s.showing = true;
    const float watch = s.settings.watchSeconds;
    s.queue.After(0, [placementId, who] {
        if (auto* l = who.get()) l->OnShowStarted(placementId);
    });
    // With watchSeconds at 30 the click comes at 15 and the completion at 30.
    if (s.settings.click)
        s.queue.After(watch / 2, [placementId, who] {
            if (auto* l = who.get()) l->OnShowClicked(placementId);
        });
    s.queue.After(watch, [&s, placementId, who, outcome] {
        // Cleared before the listener runs, so OnShowCompleted can start another loaded placement
        // without getting AlreadyShowing.
        s.showing = false;
        // Failed has already returned above, so every outcome here other than Earned counts as
        // skipped.
        const auto state = outcome == ShowOutcome::Earned ? ShowCompletionState::Completed : ShowCompletionState::Skipped;
        if (auto* l = who.get()) l->OnShowCompleted(placementId, state);
    });
}

// Gives out the live settings: changes apply to later calls, while requests already queued keep
// their delay and outcome.
NetworkSettings& ClipAds::Settings() { return State().settings; }
bool ClipAds::isLoaded(const std::string& placementId) { return State().loaded.count(placementId) > 0; }
const std::string& ClipAds::gameId() { return State().gameId; }
bool ClipAds::testMode() { return State().testMode; }
int ClipAds::initializeCalls() { return State().initCalls; }
// Includes refused loads, whereas showsStarted() counts only shows that passed the readiness
// checks.
int ClipAds::loadsStarted() { return State().loads; }
int ClipAds::showsStarted() { return State().shows; }

}  // namespace ads::clip
