#pragma once
#include <string>

#include "Script/Skill/XTweener.h"
#include "engine/core/Math.h"

namespace game {

// Animates both sides of its object's UI rectangle (nothing without one).
class XTweenSize : public XTweener {
public:
    engine::Vector2 from{100, 100}, startSize{100, 100}, to{100, 100}, endSize{100, 100};
    std::string type;
    engine::Vector2 value{100, 100};

    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};

}  // namespace game
