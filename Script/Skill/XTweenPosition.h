#pragma once
#include <string>

#include "Script/Skill/XTweener.h"
#include "engine/core/Math.h"

namespace game {

// Animates the anchored position of its object's UI rectangle (x and y of the value). With
// relativeToObject, from and to are offsets from where the object was when the tween took its values.
// An object without a UI rectangle moves its world x and y instead.
class XTweenPosition : public XTweener {
public:
    engine::Vector3 from, startPosition, to, endPosition;
    bool relativeToObject = false;
    std::string type;
    engine::Vector3 value;

    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};

}  // namespace game
