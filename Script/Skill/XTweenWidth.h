#pragma once
#include <string>

#include "Script/Skill/XTweener.h"

namespace game {

// Animates the width of its object's UI rectangle (nothing without one).
class XTweenWidth : public XTweener {
public:
    float from = 100, startWidth = 100, to = 100, endWidth = 100;
    std::string type;
    float value = 100;

    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};

}  // namespace game
