#include "packages/animal/ScriptableVariables.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace animal {
namespace {
float finiteFloat(const nlohmann::json& v, const char* what) {
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        throw std::invalid_argument(std::string(what) + " must be a finite number");
    double d = v.get<double>();
    if (std::fabs(d) > std::numeric_limits<float>::max())
        throw std::invalid_argument(std::string(what) + " is outside the float range");
    return static_cast<float>(d);
}
}  // namespace

void IntVar::FromJson(const nlohmann::json& json) {
    auto it = json.find("value");
    if (it == json.end()) return;
    if (!it->is_number_integer()) throw std::invalid_argument("\"value\" of an IntVar must be an integer");
    // Unsigned first: a value above the signed 64-bit range would wrap when read as long long.
    const bool inRange = it->is_number_unsigned()
                             ? it->get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<int>::max())
                             : it->get<long long>() >= std::numeric_limits<int>::min() &&
                                   it->get<long long>() <= std::numeric_limits<int>::max();
    if (!inRange) throw std::invalid_argument("\"value\" of an IntVar is outside the 32-bit range");
    const long long v = it->get<long long>();
    Value = static_cast<int>(v);
}

void FloatVar::FromJson(const nlohmann::json& json) {
    if (auto it = json.find("value"); it != json.end()) Value = finiteFloat(*it, "\"value\" of a FloatVar");
}

void Vector3Var::FromJson(const nlohmann::json& json) {
    auto it = json.find("value");
    if (it == json.end()) return;
    const nlohmann::json& v = *it;
    if (!v.is_array() || v.size() != 3) throw std::invalid_argument("\"value\" of a Vector3Var must be [x, y, z]");
    Value = {finiteFloat(v[0], "x"), finiteFloat(v[1], "y"), finiteFloat(v[2], "z")};
}

void RegisterVariableTypes() {
    engine::Resources::RegisterType<IntVar>("IntVar");
    engine::Resources::RegisterType<FloatVar>("FloatVar");
    engine::Resources::RegisterType<Vector3Var>("Vector3Var");
}

}  // namespace animal
