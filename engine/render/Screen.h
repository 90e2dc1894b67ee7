#pragma once
#include "engine/core/Event.h"
#include "engine/render/Geometry.h"

namespace engine {

// The display of the current runtime: its size in pixels and the safe area (the part not covered by
// notches or rounded corners). Headless it is 1920 x 1080 with the whole screen safe until a test or
// the window backend says otherwise.
class Screen {
public:
    static int width();
    static int height();
    // The safe area in pixels, origin at the bottom left.
    static Rect safeArea();
    // Changes the screen size; the safe area becomes the whole screen and `resized` is raised. A size
    // below one pixel is refused (logged).
    static void SetResolution(int width, int height);
    // Sets the safe area, clipped to the screen.
    static void SetSafeArea(Rect area);
    // Raised with the new width and height after the size changed.
    static Event<int, int>& resized();
};

}  // namespace engine
