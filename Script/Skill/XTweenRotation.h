#pragma once
#include <string>

#include "Script/Skill/XTweener.h"
#include "engine/core/Math.h"

namespace game {

// Animates the world Euler angles of its object (each angle on its own, so 350 to 10 turns the long way).
class XTweenRotation : public XTweener {
public:
    engine::Vector3 from, startRotation, to, endRotation;
    std::string type;
    engine::Vector3 value;

    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};

}  // namespace game
