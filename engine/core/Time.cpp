/*
 * Forwards clock reads and the time scale to the current runtime's TimeState, while calendar time
 * comes from the device clock or from one pinned moment. That pin is global, so it stays in force
 * when the runtime is replaced, until a null pin clears it.
 */
#include "engine/core/Time.h"

#include <chrono>
#include <optional>

#include "engine/core/Runtime.h"

namespace engine {
namespace {
// Pinned by tests; today() follows a pinned moment too.
std::optional<Time::LocalTime> g_pinned;
TimeState& T() { return Runtime::Current().time(); }
}  // namespace

float Time::time() { return static_cast<float>(T().time); }
double Time::timeAsDouble() { return T().time; }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
double Time::unscaledTimeAsDouble() { return T().unscaledTime; }
float Time::deltaTime() { return T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
float Time::timeScale() { return T().timeScale; }
// Negative scales become 0, so scaled time can stop but not run backwards.
void Time::setTimeScale(float scale) { T().timeScale = scale < 0 ? 0 : scale; }
long long Time::frameCount() { return T().frameCount; }

Time::Date Time::today() { return localNow().date; }

void Time::pinToday(const Date* date) {
    // The time of day keeps its defaults, so a pinned date reads as midnight.
    if (date) g_pinned = LocalTime{*date};
    else g_pinned.reset();
}

Time::LocalTime Time::localNow() {
    if (g_pinned) return *g_pinned;
    auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min, local.tm_sec};
}

void Time::pinLocalNow(const LocalTime* now) {
    if (now) g_pinned = *now;
    else g_pinned.reset();
}

}  // namespace engine
