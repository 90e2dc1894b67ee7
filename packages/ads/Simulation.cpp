/*
 * Turns configuration text into the outcomes and latencies of a simulated ad network, and runs
 * that network's delayed callbacks. A network's state reads its settings once through FromConfig,
 * then takes an outcome per load or show, scripted ones first. CallbackQueue stamps each callback
 * with a due time on the unscaled clock and, from an end-of-frame hook, runs those whose time has
 * come.
 */
#include "packages/ads/Simulation.h"

#include <algorithm>

#include "engine/app/App.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/util/Log.h"

namespace ads {
namespace {
// Matching is exact: "nofill" is logged as unknown and gives the fallback.
LoadOutcome loadOutcome(const std::string& text, LoadOutcome fallback) {
    if (text == "fill") return LoadOutcome::Fill;
    if (text == "noFill") return LoadOutcome::NoFill;
    if (text == "error") return LoadOutcome::Error;
    if (!text.empty()) engine::Log::Error("Ads: unknown load outcome \"" + text + "\" in the configuration");
    return fallback;
}
ShowOutcome showOutcome(const std::string& text, ShowOutcome fallback) {
    if (text == "earned") return ShowOutcome::Earned;
    if (text == "skipped") return ShowOutcome::Skipped;
    if (text == "failed") return ShowOutcome::Failed;
    if (!text.empty()) engine::Log::Error("Ads: unknown show outcome \"" + text + "\" in the configuration");
    return fallback;
}
// The range test is written as a negation so that NaN, which fails both comparisons, also gets the
// fallback. 0 and 600 themselves are accepted.
float seconds(const std::string& pointer, float fallback) {
    const float v = engine::App::ConfigValue<float>(pointer, fallback);
    // A negative or absurd latency from the file would stall the ads; keep the default instead.
    if (!(v >= 0.0f && v <= 600.0f)) {
        engine::Log::Error("Ads: " + pointer + " must be between 0 and 600 seconds");
        return fallback;
    }
    return v;
}
}  // namespace

// A scripted outcome is used up by the call. With nextLoads {NoFill, Error} and load Fill, three
// calls give NoFill, Error, Fill.
LoadOutcome NetworkSettings::TakeLoad() {
    if (nextLoads.empty()) return load;
    const LoadOutcome o = nextLoads.front();
    nextLoads.pop_front();
    return o;
}

ShowOutcome NetworkSettings::TakeShow() {
    if (nextShows.empty()) return show;
    const ShowOutcome o = nextShows.front();
    nextShows.pop_front();
    return o;
}

NetworkSettings NetworkSettings::FromConfig(const std::string& pointer) {
    // The struct's own initial values serve as the fallbacks, so a partial configuration changes
    // only the keys it names. The scripted lists stay empty.
    NetworkSettings s;
    s.initSucceeds = engine::App::ConfigValue<bool>(pointer + "/initSucceeds", s.initSucceeds);
    s.initSeconds = seconds(pointer + "/initSeconds", s.initSeconds);
    s.loadSeconds = seconds(pointer + "/loadSeconds", s.loadSeconds);
    s.load = loadOutcome(engine::App::ConfigValue<std::string>(pointer + "/load", ""), s.load);
    s.canShow = engine::App::ConfigValue<bool>(pointer + "/canShow", s.canShow);
    s.watchSeconds = seconds(pointer + "/watchSeconds", s.watchSeconds);
    s.show = showOutcome(engine::App::ConfigValue<std::string>(pointer + "/show", ""), s.show);
    s.click = engine::App::ConfigValue<bool>(pointer + "/click", s.click);
    return s;
}

CallbackQueue::CallbackQueue() {
    // The hook holds this object's address, which is why the queue cannot be copied.
    hook_ = engine::RuntimeInternal::AddPhaseHook(engine::Runtime::Current(), engine::Phase::EndFrame,
                                                  [this](float) { deliver(); });
}

// The queue is a service of the runtime whose frame it hooks into, so the hook never outlives it.
CallbackQueue::~CallbackQueue() = default;

void CallbackQueue::After(float seconds, std::function<void()> fn) {
    const double now = engine::Runtime::Current().time().unscaledTime;
    // A negative delay counts as zero. Even then fn is not run here but by deliver, so callers can
    // finish their own work first.
    items_.push_back({now + std::max(0.0f, seconds), nextOrder_++, std::move(fn)});
}

void CallbackQueue::deliver() {
    // The tiny margin lets an item through when rounding puts its due time a hair after the clock.
    const double now = engine::Runtime::Current().time().unscaledTime + 1e-9;
    // Callbacks may queue more; those wait for a later frame even without a delay.
    std::vector<Item> due;
    // Due items are moved out before any of them runs, because a callback that calls After appends
    // to items_ and could invalidate an iterator into it.
    for (auto it = items_.begin(); it != items_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
    // std::sort does not keep equal items in place, so order settles ties: items due at 4.9, 5.0
    // (order 3) and 5.0 (order 4) run in that sequence.
    std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& item : due) engine::Guarded("an ad network callback", "ads", item.fn);
}

}  // namespace ads
