#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/AnimationCurve.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRect.h"

namespace game {

// A carousel over a scroll view: items (the children of its content) shrink with their distance from
// the viewport's centre, the nearest one is the centre item, and the content glides so that an item
// sits exactly in the centre when a drag ends or a fling slows down. Runs on unscaled time.
class CenterScaleSnapScroll : public engine::Behaviour, public engine::IBeginDragHandler, public engine::IEndDragHandler {
public:
    engine::Ref<engine::ScrollRect> scrollRect;
    float maxScale = 1;
    float minScale = 0.7f;
    engine::AnimationCurve scaleCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float scaleSmoothTime = 10;
    // Distance at which items reach minScale; 0 or less: half the viewport along the scroll axis.
    float falloffDistance = 0;
    bool snapOnEndDrag = true;
    float snapSpeed = 12;
    float snapStopThreshold = 0.1f;
    bool autoSnapOnVelocityStop = true;
    float autoSnapVelocityThreshold = 50;
    bool horizontal = true;
    bool vertical = false;
    bool autoRebuildChildrenOnEnable = true;
    bool includeInactiveChildren = false;
    // Raised with the new centre index when it changes.
    engine::Event<int> OnCenterIndexChanged;

    engine::Ref<engine::UiRect> viewport;
    engine::Ref<engine::UiRect> content;
    std::vector<engine::Ref<engine::UiRect>> items;
    bool isDragging = false;
    bool isSnapping = false;
    engine::Vector2 targetAnchoredPosition;
    int currentCenterIndex = -1;

    // Takes the content's children (active ones unless includeInactiveChildren) as the items.
    void RebuildChildren();
    // Starts gliding the content so that item `index` ends in the viewport's centre.
    void SnapToCenter(int index);
    void ForceUpdateScales();
    // Scales the items by their distance from the centre (at once, or smoothed) and updates the centre index.
    void UpdateItemScalesAndCenterIndex(bool instant);
    // Starts a snap when the fling has slowed down, and moves a running snap on.
    void UpdateSnapping();
    int GetCurrentCenterIndex() const { return currentCenterIndex; }
    // The centre item, or nullptr when there is none.
    engine::UiRect* GetCurrentCenterItem() const;

    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // The centre of a rectangle in the content's space.
    bool centreInContent(const engine::UiRect& rect, engine::Vector2& out) const;
};

}  // namespace game
