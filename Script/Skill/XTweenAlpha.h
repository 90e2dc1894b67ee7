#pragma once
#include <string>
#include <tuple>

#include "Script/Skill/XValueTween.h"
#include "engine/core/Math.h"

namespace game {

// Animates the alpha of its object's image, raw image or text (and of those below it with
// includeChildren).
class XTweenAlpha : public XValueTween<XTweenAlpha> {
public:
    float from = 0, startAlpha = 0, to = 1, endAlpha = 1;
    bool includeChildren = false;
    std::string type;
    float value = 1;

    void ObjectType() override;

private:
    friend class XValueTween<XTweenAlpha>;
    auto Fields() { return std::tie(from, startAlpha, to, endAlpha, value); }
    void ReadValue();
};

}  // namespace game
