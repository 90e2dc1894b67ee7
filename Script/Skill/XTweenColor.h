#pragma once
#include <string>
#include <tuple>

#include "Script/Skill/XValueTween.h"
#include "engine/core/Math.h"

namespace game {

// Animates the colour of its object's image, raw image or text (and of those below it with
// includeChildren).
class XTweenColor : public XValueTween<XTweenColor> {
public:
    engine::Color from = engine::Color::white(), startColor = engine::Color::white(), to = engine::Color::white(),
                  endColor = engine::Color::white();
    bool includeChildren = false;
    std::string type;
    engine::Color value = engine::Color::white();

    void ObjectType() override;

private:
    friend class XValueTween<XTweenColor>;
    auto Fields() { return std::tie(from, startColor, to, endColor, value); }
    void ReadValue();
};

}  // namespace game
