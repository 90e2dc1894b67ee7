#pragma once
// What the two simulated ad networks share: the knobs that decide how each step of an ad turns out,
// and the clock that delivers their callbacks.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace ads {

// How a load request ends.
enum class LoadOutcome { Fill, NoFill, Error };
// How a shown video ends: watched to the end (the reward is earned), closed early (no reward), or
// failing to show at all.
enum class ShowOutcome { Earned, Skipped, Failed };

// The behaviour of one simulated network. Defaults come from content/config/app.json
// ("ads": {"<network>": {"simulation": {...}}}); tests change them through the network's Settings().
// Latencies are real seconds: an ad plays at its own pace whatever the game's time scale is.
struct NetworkSettings {
    bool initSucceeds = true;
    float initSeconds = 0.2f;
    float loadSeconds = 0.5f;
    LoadOutcome load = LoadOutcome::Fill;
    // The next loads, first to last; when empty, `load` applies.
    std::deque<LoadOutcome> nextLoads;
    // False makes a loaded video report that it cannot be shown (expired).
    bool canShow = true;
    float watchSeconds = 2.0f;
    ShowOutcome show = ShowOutcome::Earned;
    // The next shows, first to last; when empty, `show` applies.
    std::deque<ShowOutcome> nextShows;
    // The player taps the video halfway through.
    bool click = false;

    LoadOutcome TakeLoad();
    ShowOutcome TakeShow();
    // Reads the settings under a JSON pointer of the app configuration ("/ads/prime/simulation").
    static NetworkSettings FromConfig(const std::string& pointer);
};

// Delivers a network's callbacks on the main thread, between frames (after the frame's destroys and
// scene change), once their real-time delay has passed. One per network and runtime.
class CallbackQueue {
public:
    CallbackQueue();
    ~CallbackQueue();
    CallbackQueue(const CallbackQueue&) = delete;
    CallbackQueue& operator=(const CallbackQueue&) = delete;
    // Runs `fn` at the end of the first frame at least `seconds` of real time from now.
    void After(float seconds, std::function<void()> fn);
    std::size_t pending() const { return items_.size(); }

private:
    struct Item {
        double due;
        long long order;
        std::function<void()> fn;
    };
    void deliver();
    std::vector<Item> items_;
    long long nextOrder_ = 0;
    int hook_ = 0;
};

// A listener an SDK calls back: its pointer and, for an engine object, the life token that tells
// whether it still exists. A listener without a token must outlive the request itself.
template <class L>
struct ListenerRef {
    L* listener = nullptr;
    std::shared_ptr<engine::LifeToken> token;
    L* get() const { return (!token || token->alive) ? listener : nullptr; }
};

}  // namespace ads
