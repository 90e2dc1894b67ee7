/*
 * Reads the colour from the first target graphic but writes it, alpha included, to all of the
 * targets.
 */
#include "Script/Skill/XTweenColor.h"

#include "engine/ui/Graphic.h"

namespace game {

void XTweenColor::ReadValue() {
    auto targets = TargetGraphics(type, includeChildren);
    if (!targets.empty()) value = targets.front()->color;
}

void XTweenColor::ObjectType() {
    for (auto* g : TargetGraphics(type, includeChildren)) g->color = value;
}

}  // namespace game
