#include "engine/anim/AnimatorGraph.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace engine {
namespace {
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}();

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

float number(const nlohmann::json& obj, const char* key, float fallback, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_number()) fail(where + ": \"" + key + "\" is not a number");
    float v = it->get<float>();
    if (!std::isfinite(v)) fail(where + ": \"" + key + "\" is not finite");
    return v;
}

bool flag(const nlohmann::json& obj, const char* key, bool fallback, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_boolean()) fail(where + ": \"" + key + "\" is not true or false");
    return it->get<bool>();
}

std::string text(const nlohmann::json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string() || it->get<std::string>().empty())
        fail(where + ": \"" + key + "\" must be a non-empty text");
    return it->get<std::string>();
}

const nlohmann::json& list(const nlohmann::json& j, const char* key) {
    static const nlohmann::json empty = nlohmann::json::array();
    auto it = j.find(key);
    if (it == j.end()) return empty;
    if (!it->is_array()) fail(std::string("\"") + key + "\" must be a list");
    return *it;
}

AnimatorConditionMode parseMode(const std::string& s, const std::string& where) {
    static const std::pair<const char*, AnimatorConditionMode> modes[] = {
        {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
        {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
        {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
    for (auto& [name, mode] : modes)
        if (s == name) return mode;
    fail(where + ": unknown condition mode \"" + s + "\" (If, IfNot, Greater, Less, Equals, NotEqual)");
}

bool modeFits(AnimatorControllerParameterType type, AnimatorConditionMode mode) {
    using T = AnimatorControllerParameterType;
    using M = AnimatorConditionMode;
    switch (type) {
        case T::Trigger: return mode == M::If;
        case T::Bool: return mode == M::If || mode == M::IfNot;
        case T::Float: return mode == M::Greater || mode == M::Less;
        case T::Int: return mode == M::Greater || mode == M::Less || mode == M::Equals || mode == M::NotEqual;
    }
    return false;
}
}  // namespace

int StringToHash(std::string_view text) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : text) c = kCrcTable[(c ^ ch) & 0xFFu] ^ (c >> 8);
    return static_cast<int>(static_cast<std::int32_t>(c ^ 0xFFFFFFFFu));
}

int AnimatorGraph::FindState(std::string_view name) const {
    std::string_view shortName = name;
    if (name.size() > kLayerName.size() + 1 && name.substr(0, kLayerName.size()) == kLayerName &&
        name[kLayerName.size()] == '.')
        shortName = name.substr(kLayerName.size() + 1);
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name || states_[i].name == shortName) return static_cast<int>(i);
    return -1;
}

int AnimatorGraph::FindStateByHash(int hash) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].shortNameHash == hash || states_[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorGraph::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

void AnimatorGraph::FromJson(const nlohmann::json& j) {
    parameters_.clear();
    states_.clear();
    transitions_.clear();
    anyState_.clear();

    for (auto& p : list(j, "parameters")) {
        std::string where = "parameter " + std::to_string(parameters_.size() + 1);
        if (!p.is_object()) fail(where + " is not an object");
        Parameter param;
        param.name = text(p, "name", where);
        where = "parameter \"" + param.name + "\"";
        if (FindParameter(param.name) >= 0) fail(where + " is defined twice");
        std::string type = text(p, "type", where);
        if (type == "float") {
            param.type = AnimatorControllerParameterType::Float;
            param.defaultFloat = number(p, "default", 0, where);
        } else if (type == "int") {
            param.type = AnimatorControllerParameterType::Int;
            float d = number(p, "default", 0, where);
            if (d != std::floor(d)) fail(where + ": the default of an int parameter must be whole");
            if (d < -2147483648.0f || d >= 2147483648.0f) fail(where + ": the default is out of the int range");
            param.defaultInt = static_cast<int>(d);
        } else if (type == "bool") {
            param.type = AnimatorControllerParameterType::Bool;
            param.defaultBool = flag(p, "default", false, where);
        } else if (type == "trigger") {
            param.type = AnimatorControllerParameterType::Trigger;
        } else {
            fail(where + ": unknown type \"" + type + "\" (float, int, bool, trigger)");
        }
        parameters_.push_back(std::move(param));
    }

    for (auto& s : list(j, "states")) {
        std::string where = "state " + std::to_string(states_.size() + 1);
        if (!s.is_object()) fail(where + " is not an object");
        State state;
        state.name = text(s, "name", where);
        where = "state \"" + state.name + "\"";
        if (FindState(state.name) >= 0) fail(where + " is defined twice");
        state.length = number(s, "length", 1, where);
        if (state.length <= 0) fail(where + ": \"length\" must be above 0 seconds");
        state.speed = number(s, "speed", 1, where);
        state.loop = flag(s, "loop", false, where);
        state.shortNameHash = StringToHash(state.name);
        state.fullPathHash = StringToHash(std::string(kLayerName) + "." + state.name);
        states_.push_back(std::move(state));
    }
    if (states_.empty()) fail("the graph has no states");

    defaultState_ = 0;
    if (j.contains("defaultState")) {
        std::string name = text(j, "defaultState", "the graph");
        defaultState_ = FindState(name);
        if (defaultState_ < 0) fail("default state \"" + name + "\" is not a state of the graph");
    }

    auto readTransitions = [&](const char* key, bool fromAny, std::vector<Transition>& out) {
        for (auto& t : list(j, key)) {
            std::string where = std::string(key) + " " + std::to_string(out.size() + 1);
            if (!t.is_object()) fail(where + " is not an object");
            Transition tr;
            if (!fromAny) {
                std::string from = text(t, "from", where);
                tr.from = FindState(from);
                if (tr.from < 0) fail(where + ": \"from\" state \"" + from + "\" is not a state of the graph");
            }
            std::string to = text(t, "to", where);
            tr.to = FindState(to);
            if (tr.to < 0) fail(where + ": \"to\" state \"" + to + "\" is not a state of the graph");
            tr.hasExitTime = flag(t, "hasExitTime", false, where);
            if (fromAny && tr.hasExitTime) fail(where + ": a transition from any state cannot have an exit time");
            tr.exitTime = number(t, "exitTime", 1, where);
            if (tr.exitTime < 0) fail(where + ": \"exitTime\" must not be negative");
            tr.duration = number(t, "duration", 0, where);
            if (tr.duration < 0) fail(where + ": \"duration\" must not be negative");
            auto cit = t.find("conditions");
            if (cit != t.end()) {
                if (!cit->is_array()) fail(where + ": \"conditions\" must be a list");
                for (auto& c : *cit) {
                    if (!c.is_object()) fail(where + ": a condition is not an object");
                    Condition cond;
                    std::string param = text(c, "param", where + " condition");
                    cond.parameter = FindParameter(param);
                    if (cond.parameter < 0) fail(where + ": condition parameter \"" + param + "\" is not defined");
                    cond.mode = parseMode(text(c, "mode", where + " condition"), where);
                    if (!modeFits(parameters_[static_cast<std::size_t>(cond.parameter)].type, cond.mode))
                        fail(where + ": mode \"" + c["mode"].get<std::string>() + "\" does not fit parameter \"" +
                             param + "\"");
                    cond.threshold = number(c, "threshold", 0, where + " condition");
                    tr.conditions.push_back(cond);
                }
            }
            if (tr.conditions.empty() && !tr.hasExitTime)
                fail(where + ": a transition needs conditions or an exit time");
            out.push_back(std::move(tr));
        }
    };
    readTransitions("transitions", false, transitions_);
    readTransitions("anyStateTransitions", true, anyState_);
}

void RegisterAnimationAssetTypes() { Resources::RegisterType<AnimatorGraph>("AnimatorGraph"); }

}  // namespace engine
