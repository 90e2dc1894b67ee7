#pragma once
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace game {

// Small helpers shared by the role-playing core and the skill screens.
class Utils {
public:
    // Returns a compact duration text, such as "1d 1h 1m 1s", " 1m 30s", " 2.2s" or "0s": each part after
    // the days begins with a space, and tenths of a second are cut, not rounded.
    static std::string PrettySeconds(float seconds);
    // True when the mouse or any current touch is over a UI object.
    static bool IsCursorOverUserInterface();
    // True while any key of the list is held.
    static bool AnyKeyPressed(const std::vector<engine::KeyCode>& keys);
};

}  // namespace game
