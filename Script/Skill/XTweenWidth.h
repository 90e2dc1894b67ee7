#pragma once
#include <string>
#include <tuple>

#include "Script/Skill/XValueTween.h"
#include "engine/core/Math.h"

namespace game {

// Animates the width of its object's UI rectangle (nothing without one).
class XTweenWidth : public XValueTween<XTweenWidth> {
public:
    float from = 100, startWidth = 100, to = 100, endWidth = 100;
    std::string type;
    float value = 100;

    void ObjectType() override;

private:
    friend class XValueTween<XTweenWidth>;
    auto Fields() { return std::tie(from, startWidth, to, endWidth, value); }
    void ReadValue();
};

}  // namespace game
