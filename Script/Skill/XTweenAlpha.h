#pragma once
#include <string>

#include "Script/Skill/XTweener.h"
#include "engine/core/Math.h"

namespace game {

// Animates the alpha of its object's image, raw image or text (and of those below it with
// includeChildren).
class XTweenAlpha : public XTweener {
public:
    float from = 0, startAlpha = 0, to = 1, endAlpha = 1;
    bool includeChildren = false;
    std::string type;
    float value = 1;

    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};

}  // namespace game
