#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Geometry.h"

namespace engine {

class SceneObject;

// Clips what is below its object to its rectangle: nothing outside it is drawn or hit by the pointer
// (a scroll view's viewport). Clips on screen canvases only, as the axis-aligned screen box of the
// rectangle.
class RectMask2D : public Behaviour {
public:
    using EngineComponent = RectMask2D;  // an engine component, not a game script
    // The screen box of the object's rectangle.
    Rect screenRect() const;
};

}  // namespace engine
