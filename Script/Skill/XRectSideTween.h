#pragma once
#include "Script/Skill/XValueTween.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace game {

// What the width and height tweens share: one side of the object's UI rectangle, along `axis`, is the
// animated value (nothing happens without a rectangle).
template <class Self, engine::UiRect::Axis axis>
class XRectSideTween : public XValueTween<Self> {
public:
    void ObjectType() override {
        if (auto* rect = this->sceneObject().template GetComponent<engine::UiRect>())
            rect->SetSizeWithCurrentAnchors(axis, self().value);
    }

    // Captures the side's current length as the value.
    void ReadValue() {
        auto* rect = this->sceneObject().template GetComponent<engine::UiRect>();
        if (!rect) return;
        self().value = axis == engine::UiRect::Axis::Horizontal ? rect->rect().width : rect->rect().height;
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace game
