#pragma once
#include <string>

#include "Script/Skill/XTweener.h"
#include "engine/core/Math.h"

namespace game {

// Animates the local scale of its object.
class XTweenScale : public XTweener {
public:
    engine::Vector3 from{1, 1, 1}, startScale{1, 1, 1}, to{1, 1, 1}, endScale{1, 1, 1};
    std::string type;
    engine::Vector3 value{1, 1, 1};

    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};

}  // namespace game
