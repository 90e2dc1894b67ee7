#pragma once
// Our stand-in of the first ad network: rewarded videos with an earned-reward callback. Nothing leaves
// the machine; how each step turns out is set in content/config/app.json ("ads": {"prime":
// {"simulation": ...}}) or by a test through Settings(). Callbacks arrive between frames on the main
// thread once their latency (real seconds) has passed. State belongs to the current runtime.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "packages/ads/Simulation.h"

namespace ads::prime {

// The child-directed treatment tag of every request: left to the network, or set to yes or no.
enum class ChildDirectedTag { Unspecified, Yes, No };

struct RequestConfiguration {
    ChildDirectedTag childDirected = ChildDirectedTag::Unspecified;
};

struct InitStatus {
    bool succeeded = false;
    std::string message;
};

struct AdError {
    std::string message;
};

struct Reward {
    std::string type = "coins";
    double amount = 1;
};

// The targeting of one request; the game sends empty ones.
struct AdRequest {};

class RewardedVideo;
using LoadCallback = std::function<void(std::shared_ptr<RewardedVideo> ad, std::optional<AdError> error)>;

class PrimeAds {
public:
    // Asks for the callbacks (init, load, video events) on the main thread. Our stand-in always
    // delivers there; the setting is kept so a caller's choice can be checked.
    static void SetEventsOnMainThread(bool onMainThread);
    static bool eventsOnMainThread();
    // Applies to every request made from now on.
    static void SetRequestConfiguration(const RequestConfiguration& configuration);
    static const RequestConfiguration& requestConfiguration();
    // Starts the network; `done` gets the outcome after the init latency. A second call is ignored.
    static void Initialize(std::function<void(const InitStatus&)> done);
    static bool isInitialized();

    // Test and configuration API.
    static NetworkSettings& Settings();
    // Loads started so far (with the ad unit each asked for), shows started so far.
    static int loadsStarted();
    static const std::string& lastLoadedAdUnit();
    static int showsStarted();
};

// One loaded rewarded video. Owned by whoever loaded it (shared_ptr); the network keeps only a weak
// hold, so a video let go of or destroyed raises nothing more. Destroying it from inside one of its
// own callbacks is safe.
class RewardedVideo : public std::enable_shared_from_this<RewardedVideo> {
public:
    // Loads a video for the ad unit; `done` gets the video or the error after the load latency.
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);

    // True while the video is loaded, not shown yet, not destroyed, and the network lets it play.
    bool CanShowAd() const;
    // Plays the video. A watched video calls `onReward` and then raises Closed; one closed early
    // raises only Closed; one that cannot play raises ShowFailed.
    void Show(std::function<void(const Reward&)> onReward);
    // Releases the video: it raises no event from now on.
    void Destroy();
    bool destroyed() const { return destroyed_; }
    const std::string& adUnitId() const { return adUnitId_; }

    engine::Event<> Closed;
    engine::Event<> Clicked;
    engine::Event<const AdError&> ShowFailed;

    explicit RewardedVideo(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

private:
    std::string adUnitId_;
    bool shown_ = false;
    bool destroyed_ = false;
};

}  // namespace ads::prime
