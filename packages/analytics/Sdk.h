#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"

namespace analytics {

// The SDK's enumerations, with the values the SDK gives them (only those the game uses).
enum class ProgressionStatus { Complete = 2 };
enum class ResourceFlowType { Source = 1, Sink = 2 };
enum class AdAction { Show = 2 };
enum class AdType { RewardedVideo = 2 };

enum class EventKind { Design, Ad, Progression, Resource };

// One accepted event: `fields` is exactly the JSON object written as one line of analytics.jsonl.
struct EventRecord {
    EventKind kind;
    nlohmann::json fields;
};

// Our stand-in of the analytics SDK. Events go, one JSON line each, to <data dir>/analytics.jsonl and
// to the listeners of Events(). Like the real SDK it accepts events only once it has started: anything
// sent before Initialize has finished successfully is dropped with a warning. Its state belongs to the
// current runtime. Main thread only.
class Sdk {
public:
    // Switches sending the device's advertising identifier on or off (on until switched off).
    static void SetAdvertisingIdTracking(bool enabled);
    static bool advertisingIdTracking();

    // Starts the SDK. The outcome arrives through InitializationFinished() during the next frame;
    // a second call is ignored with a warning.
    static void Initialize();
    // Raised once, on the main thread, with true when the start succeeded.
    static engine::Event<bool>& InitializationFinished();
    // Returns true once a start has succeeded.
    static bool isInitialized();

    // A design event, without a value or with one.
    static void SendDesign(std::string_view eventName);
    static void SendDesign(std::string_view eventName, float value);
    static void SendAd(AdAction action, AdType type, std::string_view sdkName, std::string_view placement);
    static void SendProgression(ProgressionStatus status, std::string_view progression01, std::string_view progression02,
                                std::string_view progression03, int score);
    static void SendResource(ResourceFlowType flow, std::string_view currency, float amount, std::string_view itemType,
                             std::string_view itemId);

    // Test and configuration API.
    // Decides whether Initialize succeeds on this runtime; unset, the app configuration's
    // "analytics": {"initSucceeds": ...} decides (true when absent).
    static void SetInitSucceeds(bool succeeds);
    // Every accepted event, after it was written to the file.
    static engine::Event<const EventRecord&>& Events();
    // Returns the file the events are appended to.
    static std::filesystem::path LogFile();
};

}  // namespace analytics
