/*
 * Stores the screen size, safe area and resize event as one service of the current runtime.
 * Getters go through Read, which falls back to shared defaults when there is no runtime; setters
 * and the event go through Write.
 */
#include "engine/render/Screen.h"

#include <algorithm>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
constexpr int kDefaultWidth = 1920;
constexpr int kDefaultHeight = 1080;

struct ScreenState {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    Rect safeArea{0, 0, kDefaultWidth, kDefaultHeight};
    Event<int, int> resized;
};

// Reads work without a runtime (they give the defaults); changes need one.
const ScreenState& Read() {
    static const ScreenState defaults;
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->Service<ScreenState>() : defaults;
}
ScreenState& Write() { return Runtime::Current().Service<ScreenState>(); }
}  // namespace

int Screen::width() { return Read().width; }
int Screen::height() { return Read().height; }
Rect Screen::safeArea() { return Read().safeArea; }

void Screen::SetResolution(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("Screen size " + std::to_string(width) + " x " + std::to_string(height) + " refused");
        return;
    }
    ScreenState& s = Write();
    // Compared before the fields are overwritten. Setting the same size again raises no event but
    // still resets the safe area.
    bool changed = s.width != width || s.height != height;
    s.width = width;
    s.height = height;
    s.safeArea = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    // Raised last, so listeners already read the new size and safe area.
    if (changed) s.resized.Invoke(width, height);
}

void Screen::SetSafeArea(Rect area) {
    ScreenState& s = Write();
    float x0 = std::clamp(area.x, 0.0f, static_cast<float>(s.width));
    float y0 = std::clamp(area.y, 0.0f, static_cast<float>(s.height));
    // Using x0 as the lower limit keeps the width from going negative. On a 1920 wide screen, x
    // -100 with width 300 becomes 0 to 200, and an area starting at 2000 shrinks to zero width at
    // 1920.
    float x1 = std::clamp(area.x + area.width, x0, static_cast<float>(s.width));
    float y1 = std::clamp(area.y + area.height, y0, static_cast<float>(s.height));
    s.safeArea = Rect(x0, y0, x1 - x0, y1 - y0);
}

Event<int, int>& Screen::resized() { return Write().resized; }

}  // namespace engine
