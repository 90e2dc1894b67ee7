/*
 * Reads alpha from the first target graphic but writes it to all targets, leaving their other
 * channels alone.
 */
#include "Script/Skill/XTweenAlpha.h"

#include "engine/ui/Graphic.h"

namespace game {

void XTweenAlpha::ReadValue() {
    auto targets = TargetGraphics(type, includeChildren);
    if (!targets.empty()) value = targets.front()->color.a;
}

void XTweenAlpha::ObjectType() {
    for (auto* g : TargetGraphics(type, includeChildren)) g->color.a = value;
}

}  // namespace game
