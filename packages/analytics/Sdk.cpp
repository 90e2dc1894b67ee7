/*
 * Accepts analytics events, appends each as a JSON line to a local file and passes it on to
 * listeners. Initialize only asks for the start; an input-phase hook settles it in a later frame
 * and announces the result. The Send methods build their own fields and hand them to accept, which
 * checks the phase, adds the kind and time, writes and then notifies. All of them share one
 * SdkState per runtime.
 */
#include "packages/analytics/Sdk.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <utility>

#include "engine/app/App.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/core/Time.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"

namespace analytics {
namespace {

struct SdkState {
    // Moves from NotAsked to Starting and then to Started or Failed, and never back, so a failed
    // start cannot be retried on the same runtime.
    enum class Phase { NotAsked, Starting, Started, Failed };
    Phase phase = Phase::NotAsked;
    bool advertisingIdTracking = true;
    std::optional<bool> initSucceeds;  // set by a test; else the app configuration decides
    long long askedInFrame = 0;
    int hookToken = 0;
    engine::Event<bool> initializationFinished;
    engine::Event<const EventRecord&> events;
    std::ofstream file;
    // Stays set after the first failure: the file is not tried again, while listeners still get
    // their events.
    bool fileFailed = false;
};

SdkState& State() { return engine::Runtime::Current().Service<SdkState>(); }

// A float as the JSON number of its shortest text, so 0.1f is written 0.1 rather than 0.100000001490116.
nlohmann::json number(float v) {
    // JSON has no NaN or infinity, so these become null.
    if (!std::isfinite(v)) return nullptr;
    double d = 0;
    engine::TryParseDouble(engine::FloatToString(v), d);
    return d;
}

// The result is a string for a listed value and a number otherwise, so a reader of the file must
// expect both: flow 2 gives "Sink", while 3 would give 3.
template <class E>
nlohmann::json enumText(E value, std::initializer_list<std::pair<E, const char*>> names) {
    for (auto& [v, name] : names)
        if (v == value) return name;
    // A value from outside our list is still the SDK's business: keep its number.
    return static_cast<int>(value);
}

// A new EventKind needs a case here, or its events are written as "unknown".
const char* kindText(EventKind kind) {
    switch (kind) {
        case EventKind::Design: return "design";
        case EventKind::Ad: return "ad";
        case EventKind::Progression: return "progression";
        case EventKind::Resource: return "resource";
    }
    return "unknown";
}

// Records an event when the SDK has started; before that (or after a failed start) it is dropped.
void accept(EventKind kind, nlohmann::json fields, std::string_view what) {
    SdkState& s = State();
    if (s.phase != SdkState::Phase::Started) {
        engine::Log::Warning("Analytics: event dropped, the SDK has not started: " + std::string(what));
        return;
    }
    nlohmann::json line = {{"kind", kindText(kind)}, {"time", engine::Time::unscaledTimeAsDouble()}};
    // Merges the caller's keys over the common ones, so fields must be a JSON object, and a "kind"
    // or "time" in it would replace the value set above.
    line.update(fields);
    if (!s.fileFailed) {
        // Opened on the first accepted event and kept open. Append mode preserves the lines
        // already there, and binary mode keeps the line ending a bare '\n' on every platform.
        if (!s.file.is_open()) s.file.open(Sdk::LogFile(), std::ios::app | std::ios::binary);
        if (s.file) {
            // Text that is not valid UTF-8 is written with replacement characters rather than refused.
            s.file << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
            // Pushes the line out of the stream's buffer now, so a write error shows in the check
            // below and listeners run after the line has left the stream.
            s.file.flush();
        }
        if (!s.file) {
            // Said once: the game goes on without its local event file.
            s.fileFailed = true;
            engine::Log::Error("Analytics: cannot write " + Sdk::LogFile().string());
        }
    }
    // Reached even when the file cannot be written. The line is moved, so it must not be used
    // after this.
    s.events.Invoke(EventRecord{kind, std::move(line)});
}

}  // namespace

void Sdk::SetAdvertisingIdTracking(bool enabled) { State().advertisingIdTracking = enabled; }
bool Sdk::advertisingIdTracking() { return State().advertisingIdTracking; }

void Sdk::Initialize() {
    SdkState& s = State();
    if (s.phase != SdkState::Phase::NotAsked) {
        engine::Log::Warning("Analytics: Initialize was called again and is ignored");
        return;
    }
    s.phase = SdkState::Phase::Starting;
    engine::Runtime& rt = engine::Runtime::Current();
    s.askedInFrame = rt.time().frameCount;
    // Settled at the time of the call: a value set by SetInitSucceeds wins over the configuration,
    // and one set afterwards has no effect.
    const bool succeeds = s.initSucceeds.value_or(engine::App::ConfigValue<bool>("/analytics/initSucceeds", true));
    s.hookToken = engine::RuntimeInternal::AddPhaseHook(rt, engine::Phase::Input, [&s, &rt, succeeds](float) {
        // The input phase of the asking frame may still lie ahead, so that frame is skipped: asked
        // in frame 10, the result comes in frame 11 at the earliest. This leaves the caller the
        // rest of its frame to subscribe.
        if (rt.time().frameCount <= s.askedInFrame) return;
        engine::RuntimeInternal::RemovePhaseHook(rt, s.hookToken);
        // The phase changes before listeners are told, so they can send events from inside the
        // callback.
        s.phase = succeeds ? SdkState::Phase::Started : SdkState::Phase::Failed;
        s.initializationFinished.Invoke(succeeds);
    });
}

engine::Event<bool>& Sdk::InitializationFinished() { return State().initializationFinished; }
bool Sdk::isInitialized() { return State().phase == SdkState::Phase::Started; }

void Sdk::SendDesign(std::string_view eventName) {
    accept(EventKind::Design, {{"event", eventName}}, eventName);
}

// The value goes through number(), so 0.1f is stored as 0.1.
void Sdk::SendDesign(std::string_view eventName, float value) {
    accept(EventKind::Design, {{"event", eventName}, {"value", number(value)}}, eventName);
}

// The placement doubles as the name shown in the warning if the event is dropped.
void Sdk::SendAd(AdAction action, AdType type, std::string_view sdkName, std::string_view placement) {
    accept(EventKind::Ad,
           {{"action", enumText(action, {{AdAction::Show, "Show"}})},
            {"adType", enumText(type, {{AdType::RewardedVideo, "RewardedVideo"}})},
            {"sdkName", sdkName},
            {"placement", placement}},
           placement);
}

void Sdk::SendProgression(ProgressionStatus status, std::string_view progression01, std::string_view progression02,
                          std::string_view progression03, int score) {
    accept(EventKind::Progression,
           {{"status", enumText(status, {{ProgressionStatus::Complete, "Complete"}})},
            {"progression01", progression01},
            {"progression02", progression02},
            {"progression03", progression03},
            {"score", score}},
           progression01);
}

// The direction is carried by "flow" alone; amount keeps whatever sign the caller gave it.
void Sdk::SendResource(ResourceFlowType flow, std::string_view currency, float amount, std::string_view itemType,
                       std::string_view itemId) {
    accept(EventKind::Resource,
           {{"flow", enumText(flow, {{ResourceFlowType::Source, "Source"}, {ResourceFlowType::Sink, "Sink"}})},
            {"currency", currency},
            {"amount", number(amount)},
            {"itemType", itemType},
            {"itemId", itemId}},
           itemId);
}

void Sdk::SetInitSucceeds(bool succeeds) { State().initSucceeds = succeeds; }
engine::Event<const EventRecord&>& Sdk::Events() { return State().events; }
std::filesystem::path Sdk::LogFile() { return engine::Runtime::Current().options().dataDir / "analytics.jsonl"; }

}  // namespace analytics
