/*
 * Gives TargetRect the size of ContainRect plus Offset, checked each frame; without a ContainRect,
 * enabling rebuilds the layout instead.
 */
#include "Script/UI/AdaptContentSize.h"

#include "engine/core/SceneObject.h"

namespace game {

void AdaptContentSize::OnEnable() {
    if (ContainRect) return;
    auto* own = sceneObject().GetComponent<engine::UiRect>();
    if (!own) return;
    // The inner rectangle is rebuilt first so its parent lays out with the new size.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*own);
    if (auto* parent = own->parentRect()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*parent);
}

void AdaptContentSize::Update() {
    auto* contain = ContainRect.get();
    auto* target = TargetRect.get();
    if (!contain || !target) return;
    SetVec = contain->rect().size() + Offset;
    if (!IsEditX) SetVec.x = target->rect().width;
    // The last written size is remembered, so an unchanged result does not resize the target
    // again.
    if (SetVec.x == currentX && SetVec.y == currentY) return;
    currentX = SetVec.x;
    currentY = SetVec.y;
    target->SetSizeWithCurrentAnchors(engine::UiRect::Axis::Horizontal, SetVec.x);
    target->SetSizeWithCurrentAnchors(engine::UiRect::Axis::Vertical, SetVec.y);
    if (auto* e = Element.get()) {
        e->preferredWidth = SetVec.x;
        e->preferredHeight = SetVec.y;
    }
}

}  // namespace game
