#pragma once
#include <string>
#include <tuple>

#include "Script/Skill/XRectSideTween.h"

namespace game {

// Animates the height of its object's UI rectangle (nothing without one).
class XTweenHeight : public XRectSideTween<XTweenHeight, engine::UiRect::Axis::Vertical> {
public:
    float from = 100, startHeight = 100, to = 100, endHeight = 100;
    std::string type;
    float value = 100;

    // The fields the shared value operations work on, in their order.
    auto Fields() { return std::tie(from, startHeight, to, endHeight, value); }
};

}  // namespace game
