#pragma once
#include <string>

#include "Script/Skill/XTweener.h"

namespace game {

// Animates the height of its object's UI rectangle (nothing without one).
class XTweenHeight : public XTweener {
public:
    float from = 100, startHeight = 100, to = 100, endHeight = 100;
    std::string type;
    float value = 100;

    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};

}  // namespace game
