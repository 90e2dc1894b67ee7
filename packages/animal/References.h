#pragma once
#include <string>

#include "engine/core/Object.h"
#include "packages/animal/ScriptableVariables.h"
#include "packages/animal/Stats.h"

namespace animal {

// A float that is either a constant of its own or the value of a shared FloatVar asset, so several
// components (an animal's attack triggers, say) can follow one value that game code writes.
struct FloatReference {
    bool UseConstant = true;
    float ConstantValue = 0;
    engine::Ref<FloatVar> Variable;

    FloatReference() = default;
    FloatReference(float constant) : ConstantValue(constant) {}
    FloatReference(FloatVar* variable) : UseConstant(variable == nullptr), Variable(variable) {}

    // The variable's value when one is used and alive, else the constant.
    float Value() const { return !UseConstant && Variable ? Variable->Value : ConstantValue; }
    // Writes the variable when one is used and alive, else the constant.
    void SetValue(float v) {
        if (!UseConstant && Variable) Variable->Value = v;
        else ConstantValue = v;
    }
};

// What an attack does to the stat it strikes: the stat's id and the amount taken off it.
struct StatModifier {
    std::string ID = kHealthStat;
    FloatReference Value;
};

}  // namespace animal
