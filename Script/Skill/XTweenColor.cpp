#include "Script/Skill/XTweenColor.h"

#include "engine/ui/Graphic.h"

namespace game {

void XTweenColor::SetValue() {
    auto targets = TargetGraphics(type, includeChildren);
    if (!targets.empty()) {
        auto* g = targets.front();
        value = g->color;
    }
    startColor = from;
    endColor = to;
}

void XTweenColor::ChangeValue(float factor) {
    factor = engine::Mathf::Clamp01(factor);
    value = engine::Color::Lerp(startColor, endColor, factor);
    ObjectType();
}

void XTweenColor::ObjectType() {
    for (auto* g : TargetGraphics(type, includeChildren)) g->color = value;
}

void XTweenColor::SetStartValue() {
    startColor = value;
    endColor = to;
}

void XTweenColor::SetEndValue() {
    startColor = from;
    endColor = value;
}

}  // namespace game
