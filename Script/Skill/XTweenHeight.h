#pragma once
#include <string>
#include <tuple>

#include "Script/Skill/XValueTween.h"
#include "engine/core/Math.h"

namespace game {

// Animates the height of its object's UI rectangle (nothing without one).
class XTweenHeight : public XValueTween<XTweenHeight> {
public:
    float from = 100, startHeight = 100, to = 100, endHeight = 100;
    std::string type;
    float value = 100;

    void ObjectType() override;

private:
    friend class XValueTween<XTweenHeight>;
    auto Fields() { return std::tie(from, startHeight, to, endHeight, value); }
    void ReadValue();
};

}  // namespace game
