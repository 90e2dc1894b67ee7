#pragma once
#include <array>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Geometry.h"

namespace engine {

class Canvas;
class Camera;

// The placement of a UI object inside its parent's rectangle: anchors (fractions of the parent),
// pivot (fraction of itself), the pivot's offset from the anchor point, and the size beyond the
// anchors' span. The root of a screen canvas spans the screen divided by the canvas scale, so every
// rectangle resolves to screen pixels through the parent chain.
//
// The object's Transform keeps its rotation, scale and z; the UiRect owns its x and y, writing them
// into the Transform whenever it is read or changed (so transform().position() of a UI object on a
// screen canvas is in screen pixels). Moving the Transform directly (setPosition, or SetParent keeping
// the world placement) moves the anchored position by the same amount at the next read.
class UiRect : public Component {
public:
    using EngineComponent = UiRect;  // an engine component, not a game script
    static constexpr ComponentKind kComponentKind = ComponentKind::UiRect;
    using ComponentKindOwner = UiRect;
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    void setPivot(Vector2 v);
    Vector2 anchoredPosition() const {
        adoptTransformMove();
        return anchoredPosition_;
    }
    void setAnchoredPosition(Vector2 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vector2 v);
    // Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 offsetMin() const;
    void setOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void setOffsetMax(Vector2 v);

    // The rectangle in its own space (origin at the pivot).
    Rect rect() const;
    // Sets the size along one axis, keeping the anchors (changes sizeDelta only).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Lower-left, upper-left, upper-right, lower-right corner in world space (screen pixels on a
    // screen canvas).
    std::array<Vector3, 4> GetWorldCorners() const;
    void GetWorldCorners(Vector3 (&corners)[4]) const;
    // The upright rectangle (x and y) round the four world corners: its box on a screen canvas.
    Rect WorldBounds() const;
    // A point of this rectangle's space in world space, and back.
    Vector3 LocalToWorld(Vector3 local) const;
    Vector3 WorldToLocal(Vector3 world) const;

    // The UiRect of the parent object, or nullptr.
    UiRect* parentRect() const;
    // The nearest canvas on this object or above it, or nullptr.
    Canvas* canvas() const;

    // Writes this rectangle's placement into its Transform, after its ancestors'.
    void SyncTransform() const;
    // SyncTransform for this rectangle and every rectangle below it.
    void SyncTree() const;

private:
    void changed(bool sizeOrPivot);
    Vector2 localPosition2D() const;
    // The canvas on this very object when it is a root canvas that covers the screen.
    const Canvas* screenRootCanvas() const;
    void syncSelf() const;
    void adoptTransformMove() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
    // The local x and y last written into the Transform, to notice moves made through the Transform.
    mutable Vector2 written_;
    mutable bool hasWritten_ = false;
    // The parent the position was written under: after a move into another parent the anchored
    // position is taken from that parent's anchor point.
    mutable Ref<SceneObject> writtenParent_;
};

// Screen-point helpers for UI rectangles. The camera argument is there for world canvases; screen
// canvases ignore it (pass nullptr). Points on world canvases are not mapped (false).
class RectTransformUtility {
public:
    // The screen point in the rectangle's own space; false when it cannot be mapped.
    static bool ScreenPointToLocalPointInRectangle(const UiRect& rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector2& localPoint);
    // True when the screen point lies inside the rectangle.
    static bool RectangleContainsScreenPoint(const UiRect& rect, Vector2 screenPoint,
                                             const Camera* camera = nullptr);
};

}  // namespace engine
