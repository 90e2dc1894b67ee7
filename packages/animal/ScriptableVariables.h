#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/scene/Resources.h"

namespace animal {

// A value kept as content and shared by every object that refers to it (base health, a map's default
// position, the speed gear). JSON: {"type": "IntVar", "value": 100}; a missing "value" keeps 0.
class ScriptableVar : public engine::DataAsset {};

class IntVar : public ScriptableVar {
public:
    int Value = 0;
    // Reads "value" (an integer); anything else is refused (the asset counts as broken).
    void FromJson(const nlohmann::json& json) override;
};

class FloatVar : public ScriptableVar {
public:
    float Value = 0;
    // Reads "value" (a finite number); anything else is refused.
    void FromJson(const nlohmann::json& json) override;
};

class Vector3Var : public ScriptableVar {
public:
    engine::Vector3 Value;
    // Reads "value" as [x, y, z]; anything else is refused.
    void FromJson(const nlohmann::json& json) override;
};

class Vector2Var : public ScriptableVar {
public:
    engine::Vector2 Value;
    // Reads "value" as [x, y]; anything else is refused.
    void FromJson(const nlohmann::json& json) override;
};

class BoolVar : public ScriptableVar {
public:
    bool Value = false;
    // Reads "value" (true or false); anything else is refused.
    void FromJson(const nlohmann::json& json) override;
};

// Makes "IntVar", "FloatVar", "Vector3Var", "Vector2Var" and "BoolVar" data assets loadable; call once
// before loading content.
void RegisterVariableTypes();

}  // namespace animal
