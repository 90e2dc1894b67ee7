/*
 * Loads shared values from the JSON field "value" and registers the variable types with the
 * resource system. Each loader passes the current Value as the default, so a missing field leaves
 * it unchanged.
 */
#include "packages/animal/ScriptableVariables.h"

#include "engine/util/JsonFields.h"

namespace animal {

void IntVar::FromJson(const nlohmann::json& json) { Value = engine::JsonFields(json).Int("value", Value); }

void FloatVar::FromJson(const nlohmann::json& json) { Value = engine::JsonFields(json).Float("value", Value); }

void Vector3Var::FromJson(const nlohmann::json& json) { Value = engine::JsonFields(json).Vec3("value", Value); }

void Vector2Var::FromJson(const nlohmann::json& json) { Value = engine::JsonFields(json).Vec2("value", Value); }

void BoolVar::FromJson(const nlohmann::json& json) { Value = engine::JsonFields(json).Bool("value", Value); }

void RegisterVariableTypes() {
    // The string is the name that content gives in its "type" field.
    engine::Resources::RegisterType<IntVar>("IntVar");
    engine::Resources::RegisterType<FloatVar>("FloatVar");
    engine::Resources::RegisterType<Vector3Var>("Vector3Var");
    engine::Resources::RegisterType<Vector2Var>("Vector2Var");
    engine::Resources::RegisterType<BoolVar>("BoolVar");
}

}  // namespace animal
