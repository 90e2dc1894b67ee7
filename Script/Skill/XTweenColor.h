#pragma once
#include <string>

#include "Script/Skill/XTweener.h"
#include "engine/core/Math.h"

namespace game {

// Animates the colour of its object's image, raw image or text (and of those below it with
// includeChildren).
class XTweenColor : public XTweener {
public:
    engine::Color from = engine::Color::white(), startColor = engine::Color::white(), to = engine::Color::white(), endColor = engine::Color::white();
    bool includeChildren = false;
    std::string type;
    engine::Color value = engine::Color::white();

    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;
};

}  // namespace game
