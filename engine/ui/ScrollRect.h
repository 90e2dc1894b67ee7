#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRect.h"

namespace engine {

// Scrolls a content rectangle inside a viewport by dragging, with a fling that slows down (inertia)
// and, for Elastic, a spring back inside the bounds. Runs on unscaled time.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    using EngineComponent = ScrollRect;  // an engine component, not a game script
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<UiRect> content;
    // The visible area; the scroll view's own rectangle when not set.
    Ref<UiRect> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    // The fraction of the velocity kept after one second.
    float decelerationRate = 0.135f;
    // Raised with normalizedPosition when the content moves.
    Event<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void setVelocity(Vector2 v) { velocity_ = v; }
    // Stops the fling (velocity 0).
    void StopMovement() { velocity_ = {}; }
    // The scroll position per axis: 0 = content's left/bottom edge at the viewport's, 1 = right/top.
    Vector2 normalizedPosition() const;
    void setNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float v) { setNormalizedPositionAxis(0, v); }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float v) { setNormalizedPositionAxis(1, v); }
    bool isDragging() const { return dragging_; }
    // The viewport rectangle (the own one when none is set).
    UiRect* viewRect() const;

    // Moves the content the least that brings `target` (an object in it) inside the view, its top or
    // left edge first when it is larger.
    void ScrollIntoView(const UiRect& target);
    // Scrolls every scroll view above `target` so that it shows (a scripted tap's aim).
    static void RevealForTap(const SceneObject& target);

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Bounds2 {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };
    Bounds2 contentBounds() const;
    Bounds2 viewBounds() const;
    Vector2 calculateOffset(Vector2 delta) const;
    void setContentAnchoredPosition(Vector2 p);
    void setNormalizedPositionAxis(int axis, float v);

    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStartLocal_;
    Vector2 contentStartPosition_;
    Vector2 prevPosition_;
    bool hasPrev_ = false;
};

}  // namespace engine
