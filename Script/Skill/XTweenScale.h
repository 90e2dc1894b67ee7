/*
 * Supplies the scale fields and hooks that XValueTween blends.
 */
#pragma once
#include <string>
#include <tuple>

#include "Script/Skill/XValueTween.h"
#include "engine/core/Math.h"

namespace game {

// Animates the local scale of its object.
class XTweenScale : public XValueTween<XTweenScale> {
public:
    engine::Vector3 from{1, 1, 1}, startScale{1, 1, 1}, to{1, 1, 1}, endScale{1, 1, 1};
    std::string type;
    engine::Vector3 value{1, 1, 1};

    void ObjectType() override;

private:
    friend class XValueTween<XTweenScale>;
    // The base unpacks these by position, and all share one type, so a wrong order would still
    // compile.
    auto Fields() { return std::tie(from, startScale, to, endScale, value); }
    void ReadValue();
};

}  // namespace game
