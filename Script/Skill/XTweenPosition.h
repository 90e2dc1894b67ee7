#pragma once
#include <string>
#include <tuple>

#include "Script/Skill/XValueTween.h"
#include "engine/core/Math.h"

namespace game {

// Animates the anchored position of its object's UI rectangle (x and y of the value). With
// relativeToObject, from and to are offsets from where the object was when the tween took its values.
// An object without a UI rectangle moves its world x and y instead.
class XTweenPosition : public XValueTween<XTweenPosition> {
public:
    engine::Vector3 from, startPosition, to, endPosition;
    bool relativeToObject = false;
    std::string type;
    engine::Vector3 value;

    // As every value tween, but a relative one starts and ends at its offsets from the current value.
    void SetValue() override;
    void ObjectType() override;

private:
    friend class XValueTween<XTweenPosition>;
    auto Fields() { return std::tie(from, startPosition, to, endPosition, value); }
    void ReadValue();
};

}  // namespace game
