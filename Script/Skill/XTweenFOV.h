#pragma once
#include <string>

#include "Script/Skill/XTweener.h"

namespace game {

// Animates the field of view of the camera on its object (an error is logged once without one).
class XTweenFOV : public XTweener {
public:
    float from = 60, startFOV = 60, to = 60, endFOV = 60;
    std::string type;
    float value = 60;
    bool hasCamera = false;

    void Awake() override;
    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};

}  // namespace game
