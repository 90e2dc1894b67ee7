/*
 * The pointer entering creates the copy, Update keeps its label equal to `text`, and leaving or
 * disabling both end in close(). `current_` is the shared state: while it is set, no second copy
 * is made.
 */
#include "Script/Skill/UIShowToolTip.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace game {

void UIShowToolTip::OnPointerEnter(engine::PointerEventData& data) {
    if (!enabled() || text.empty() || !tooltipPrefab || current_) return;
    auto* canvas = sceneObject().GetComponentInParent<engine::Canvas>();
    if (!canvas) return;
    engine::SceneObject* tip = engine::Instantiate(*tooltipPrefab, &canvas->rootCanvas().sceneObject());
    if (!tip) return;
    current_ = tip;
    tip->transform().setPosition({data.position.x, data.position.y, 0});
    // Fills the label at once, so the copy does not first appear with the template's text.
    Update();
}

void UIShowToolTip::OnPointerExit(engine::PointerEventData&) { close(); }

void UIShowToolTip::Update() {
    if (!current_) return;
    if (auto* label = current_->GetComponentInChildren<engine::Text>()) label->text = text;
}

void UIShowToolTip::OnDisable() { close(); }

void UIShowToolTip::close() {
    if (current_) engine::Destroy(current_.get());
    // Emptied at once so that the next pointer entry can open a new tooltip.
    current_.reset();
}

}  // namespace game
