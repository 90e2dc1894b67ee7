#pragma once
#include <string>
#include <tuple>

#include "Script/Skill/XValueTween.h"
#include "engine/core/Math.h"

namespace game {

// Animates both sides of its object's UI rectangle (nothing without one).
class XTweenSize : public XValueTween<XTweenSize> {
public:
    engine::Vector2 from{100, 100}, startSize{100, 100}, to{100, 100}, endSize{100, 100};
    std::string type;
    engine::Vector2 value{100, 100};

    void ObjectType() override;

private:
    friend class XValueTween<XTweenSize>;
    auto Fields() { return std::tie(from, startSize, to, endSize, value); }
    void ReadValue();
};

}  // namespace game
