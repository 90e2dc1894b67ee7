#pragma once
#include <string>
#include <tuple>

#include "Script/Skill/XValueTween.h"
#include "engine/core/Math.h"

namespace game {

// Animates the world Euler angles of its object (each angle on its own, so 350 to 10 turns the long way).
class XTweenRotation : public XValueTween<XTweenRotation> {
public:
    engine::Vector3 from, startRotation, to, endRotation;
    std::string type;
    engine::Vector3 value;

    void ObjectType() override;

private:
    friend class XValueTween<XTweenRotation>;
    auto Fields() { return std::tie(from, startRotation, to, endRotation, value); }
    void ReadValue();
};

}  // namespace game
