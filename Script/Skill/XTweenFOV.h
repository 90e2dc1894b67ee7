#pragma once
#include <string>
#include <tuple>

#include "Script/Skill/XValueTween.h"

namespace game {

// Animates the field of view of the camera on its object (an error is logged once without one).
class XTweenFOV : public XValueTween<XTweenFOV> {
public:
    float from = 60, startFOV = 60, to = 60, endFOV = 60;
    std::string type;
    float value = 60;
    bool hasCamera = false;

    void Awake() override;
    void ObjectType() override;

private:
    friend class XValueTween<XTweenFOV>;
    auto Fields() { return std::tie(from, startFOV, to, endFOV, value); }
    void ReadValue();
};

}  // namespace game
