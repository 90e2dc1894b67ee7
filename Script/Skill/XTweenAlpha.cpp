#include "Script/Skill/XTweenAlpha.h"

#include "engine/ui/Graphic.h"

namespace game {

void XTweenAlpha::SetValue() {
    auto targets = TargetGraphics(type, includeChildren);
    if (!targets.empty()) {
        auto* g = targets.front();
        value = g->color.a;
    }
    startAlpha = from;
    endAlpha = to;
}

void XTweenAlpha::ChangeValue(float factor) {
    factor = engine::Mathf::Clamp01(factor);
    value = startAlpha + (endAlpha - startAlpha) * factor;
    ObjectType();
}

void XTweenAlpha::ObjectType() {
    for (auto* g : TargetGraphics(type, includeChildren)) g->color.a = value;
}

void XTweenAlpha::SetStartValue() {
    startAlpha = value;
    endAlpha = to;
}

void XTweenAlpha::SetEndValue() {
    startAlpha = from;
    endAlpha = value;
}

}  // namespace game
