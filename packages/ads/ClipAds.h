#pragma once
// Our stand-in of the second ad network: rewarded placements that are loaded, then shown with the
// caller's own show listener. Nothing leaves the machine; how each step turns out is set in
// content/config/app.json ("ads": {"clip": {"simulation": ...}}) or by a test through Settings().
// Listeners are called between frames on the main thread once their latency (real seconds) has
// passed. State belongs to the current runtime.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "packages/ads/Simulation.h"

namespace ads::clip {

enum class InitError { Unknown, InternalError, InvalidArgument };
enum class LoadError { Unknown, NotInitialized, InternalError, InvalidArgument, NoFill, Timeout };
enum class ShowError { Unknown, NotInitialized, NotReady, VideoPlayerError, AlreadyShowing, InternalError };
enum class ShowCompletionState { Skipped, Completed, Unknown };

// The error names as the network writes them in its messages ("NO_FILL").
const char* NameOf(InitError e);
const char* NameOf(LoadError e);
const char* NameOf(ShowError e);

// Operations in this order.
class IInitListener {
public:
    virtual ~IInitListener() = default;
    virtual void OnInitComplete() = 0;
    virtual void OnInitFailed(InitError error, const std::string& message) = 0;
};

class ILoadListener {
public:
    virtual ~ILoadListener() = default;
    virtual void OnLoaded(const std::string& placementId) = 0;
    virtual void OnLoadFailed(const std::string& placementId, LoadError error, const std::string& message) = 0;
};

class IShowListener {
public:
    virtual ~IShowListener() = default;
    virtual void OnShowFailed(const std::string& placementId, ShowError error, const std::string& message) = 0;
    virtual void OnShowStarted(const std::string& placementId) = 0;
    virtual void OnShowClicked(const std::string& placementId) = 0;
    virtual void OnShowCompleted(const std::string& placementId, ShowCompletionState state) = 0;
};

class ClipAds {
public:
    // Privacy and consent metadata: a value under a group and key.
    static void SetMetaData(const std::string& group, const std::string& key, const std::string& value);
    static std::optional<std::string> metaData(const std::string& group, const std::string& key);

    static bool isInitialized();
    // Starts the network with the game's identifier; the listener hears the outcome. A listener that
    // is an engine object is not called once it is destroyed (the overloads below take its life token).
    static void Initialize(const std::string& gameId, bool testMode, IInitListener* listener,
                           std::shared_ptr<engine::LifeToken> alive = nullptr);
    // Loads a placement; a loaded placement stays loaded until it is shown.
    static void Load(const std::string& placementId, ILoadListener* listener,
                     std::shared_ptr<engine::LifeToken> alive = nullptr);
    // Shows a loaded placement: started, maybe clicked, then completed (watched or skipped), or failed.
    static void Show(const std::string& placementId, IShowListener* listener,
                     std::shared_ptr<engine::LifeToken> alive = nullptr);

    template <class T, class = std::enable_if_t<std::is_base_of_v<engine::Object, T>>>
    static void Initialize(const std::string& gameId, bool testMode, T& listener) {
        Initialize(gameId, testMode, &listener, listener.lifeToken());
    }
    template <class T, class = std::enable_if_t<std::is_base_of_v<engine::Object, T>>>
    static void Load(const std::string& placementId, T& listener) {
        Load(placementId, &listener, listener.lifeToken());
    }
    template <class T, class = std::enable_if_t<std::is_base_of_v<engine::Object, T>>>
    static void Show(const std::string& placementId, T& listener) {
        Show(placementId, &listener, listener.lifeToken());
    }

    // Test and configuration API.
    static NetworkSettings& Settings();
    static bool isLoaded(const std::string& placementId);
    static const std::string& gameId();
    static bool testMode();
    static int initializeCalls();
    static int loadsStarted();
    static int showsStarted();
};

}  // namespace ads::clip
