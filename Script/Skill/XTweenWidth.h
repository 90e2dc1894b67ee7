#pragma once
#include <string>
#include <tuple>

#include "Script/Skill/XRectSideTween.h"

namespace game {

// Animates the width of its object's UI rectangle (nothing without one).
class XTweenWidth : public XRectSideTween<XTweenWidth, engine::UiRect::Axis::Horizontal> {
public:
    float from = 100, startWidth = 100, to = 100, endWidth = 100;
    std::string type;
    float value = 100;

    // The fields the shared value operations work on, in their order.
    auto Fields() { return std::tie(from, startWidth, to, endWidth, value); }
};

}  // namespace game
