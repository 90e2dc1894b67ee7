/*
 * Stateless helpers that format a duration as text and query the pointer and the keyboard.
 */
#include "Script/Skill/Utils.h"

#include <cmath>

#include "engine/ui/UiEvents.h"

namespace game {

// 93784.5 seconds become 93784500 ms, which split into 1 day, 2 hours, 3 minutes, 4 seconds and
// 500 ms: "1d 2h 3m 4.5s".
std::string Utils::PrettySeconds(float seconds) {
    // Whole milliseconds, halves away from zero, as a time span would hold them.
    double ms = static_cast<double>(seconds) * 1000.0;
    // Must come before the cast, because converting NaN or a value out of range to an integer is
    // undefined.
    if (!std::isfinite(ms) || std::fabs(ms) > 9.0e15) return "0s";
    long long total = static_cast<long long>(ms + (ms >= 0 ? 0.5 : -0.5));
    long long days = total / 86400000LL;
    long long hours = total / 3600000LL % 24;
    long long minutes = total / 60000LL % 60;
    long long secs = total / 1000LL % 60;
    long long millis = total % 1000;
    std::string out;
    if (days > 0) out += std::to_string(days) + "d";
    if (hours > 0) out += " " + std::to_string(hours) + "h";
    if (minutes > 0) out += " " + std::to_string(minutes) + "m";
    // The tenth is cut, not rounded: 1.25 seconds read 1.2s.
    if (millis > 0) out += " " + std::to_string(secs) + "." + std::to_string(millis / 100) + "s";
    else if (secs > 0) out += " " + std::to_string(secs) + "s";
    // Negative times have no part above 0, so they end up as "0s" like zero.
    return out.empty() ? "0s" : out;
}

bool Utils::IsCursorOverUserInterface() {
    // The plain call covers the mouse; touches are asked one by one by their finger id.
    if (engine::UiEvents::IsPointerOverGameObject()) return true;
    for (const engine::Touch& t : engine::Input::touches())
        if (engine::UiEvents::IsPointerOverGameObject(t.fingerId)) return true;
    // There is no immediate-mode interface whose active control could hold the pointer.
    return false;
}

// Keys held down count, not just those pressed this frame; an empty list gives false.
bool Utils::AnyKeyPressed(const std::vector<engine::KeyCode>& keys) {
    for (auto k : keys)
        if (engine::Input::GetKey(k)) return true;
    return false;
}

}  // namespace game
