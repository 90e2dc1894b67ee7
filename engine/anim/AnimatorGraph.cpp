/*
 * Turns a JSON animator description into arrays that refer to each other by index, and answers
 * lookups by name or hash. FromJson reads parameters first, then states, then transitions, because
 * each later part resolves the names it mentions against the arrays already filled. Unknown names
 * come back from the finders as -1, which loading turns into a failure, so the indices it stores
 * point at real entries; only a transition from any state keeps -1 as its source. StringToHash
 * supplies the two hashes per state that FindStateByHash compares.
 */
#include "engine/anim/AnimatorGraph.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "engine/anim/AnimationClip.h"
#include "engine/util/JsonFields.h"

namespace engine {
namespace {
// Built at compile time: entry i is the byte i pushed through eight shift steps, lowest bit first.
// For i = 128, seven plain shifts bring it to 1, and the eighth finds the low bit set and yields
// 0xEDB88320.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}();

// Equality is refused for floats and ordering for bools; a trigger can only be tested for being
// set.
bool modeFits(AnimatorControllerParameterType type, AnimatorConditionMode mode) {
    using T = AnimatorControllerParameterType;
    using M = AnimatorConditionMode;
    switch (type) {
        case T::Trigger: return mode == M::If;
        case T::Bool: return mode == M::If || mode == M::IfNot;
        case T::Float: return mode == M::Greater || mode == M::Less;
        case T::Int: return mode == M::Greater || mode == M::Less || mode == M::Equals || mode == M::NotEqual;
    }
    // Reached only by a type value outside the four enumerators, which then fits no mode.
    return false;
}
}  // namespace

// Goes byte by byte, so case matters. Empty text gives 0; "123456789" gives 0xCBF43926, which as a
// signed int is -873187034.
int StringToHash(std::string_view text) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : text) c = kCrcTable[(c ^ ch) & 0xFFu] ^ (c >> 8);
    return static_cast<int>(static_cast<std::int32_t>(c ^ 0xFFFFFFFFu));
}

int AnimatorGraph::FindState(std::string_view name) const {
    std::string_view shortName = name;
    // The size test comes first so that the index below stays in range, and it demands at least
    // one character after the dot: "Base Layer.Idle" becomes "Idle", while "Base Layer." stays
    // whole.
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

// The arrays are emptied first, so reading again replaces the old graph. The code after each Fail
// relies on it throwing, for example when it indexes with a lookup result.
void AnimatorGraph::FromJson(const nlohmann::json& j) {
    parameters_.clear();
    states_.clear();
    transitions_.clear();
    anyState_.clear();
    const JsonFields graph(j);

    for (const JsonFields& entry : graph.Objects("parameters")) {
        Parameter param;
        param.name = entry.RequiredString("name");
        // Faults below name the parameter rather than its place in the list.
        const JsonFields p(entry.json(), "parameter \"" + param.name + "\"");
        // Checked before the push, so the search sees earlier entries only and not this one.
        if (FindParameter(param.name) >= 0) p.Fail("name", "is defined twice");
        param.type = p.Enum("type", AnimatorControllerParameterType::Float,
                            {{"float", AnimatorControllerParameterType::Float},
                             {"int", AnimatorControllerParameterType::Int},
                             {"bool", AnimatorControllerParameterType::Bool},
                             {"trigger", AnimatorControllerParameterType::Trigger}});
        // Enum falls back to Float, so an absent type would otherwise pass as a float parameter.
        if (!p.Has("type")) p.Fail("type", "must be one of float, int, bool, trigger");
        switch (param.type) {
            case AnimatorControllerParameterType::Float: param.defaultFloat = p.Float("default", 0); break;
            case AnimatorControllerParameterType::Int: param.defaultInt = p.Int("default", 0); break;
            case AnimatorControllerParameterType::Bool: param.defaultBool = p.Bool("default", false); break;
            case AnimatorControllerParameterType::Trigger: break;
        }
        parameters_.push_back(std::move(param));
    }

    for (const JsonFields& entry : graph.Objects("states")) {
        State state;
        state.name = entry.RequiredString("name");
        const JsonFields s(entry.json(), "state \"" + state.name + "\"");
        if (FindState(state.name) >= 0) s.Fail("name", "is defined twice");
        state.length = s.Float("length", 1);
        // The pose divides a state's time by this length to get its normalised time.
        if (state.length <= 0) s.Fail("length", "must be above 0 seconds");
        state.speed = s.Float("speed", 1);
        state.loop = s.Bool("loop", false);
        state.clip = s.String("clip");
        if (s.Has("blend")) {
            if (!state.clip.empty()) s.Fail("blend", "cannot come with \"clip\"");
            const JsonFields blend(s.Object("blend").json(), s.where() + ".blend");
            const std::string param = blend.RequiredString("param");
            // Stored as an index, which the pose later uses to read the animator's float value.
            state.blendParameter = FindParameter(param);
            if (state.blendParameter < 0 ||
                parameters_[static_cast<std::size_t>(state.blendParameter)].type != AnimatorControllerParameterType::Float)
                blend.Fail("param", "\"" + param + "\" is not a float parameter of the graph");
            for (const JsonFields& m : blend.Objects("motions")) {
                Motion motion{m.RequiredString("clip"), m.Float("threshold", 0)};
                // Equal thresholds are refused as well. blendWeights walks the pairs upwards and
                // divides by their gap: with 0.3 and 0.6, a value of 0.45 gives each motion half.
                if (!state.blend.empty() && motion.threshold <= state.blend.back().threshold)
                    m.Fail("threshold", "must rise from motion to motion");
                state.blend.push_back(std::move(motion));
            }
            if (state.blend.empty()) blend.Fail("motions", "must list at least one clip");
        }
        // A state "Idle" can thus be found by the hash of "Idle" or of "Base Layer.Idle".
        state.shortNameHash = StringToHash(state.name);
        state.fullPathHash = StringToHash(std::string(kLayerName) + "." + state.name);
        states_.push_back(std::move(state));
    }
    if (states_.empty()) graph.Fail("states", "must list at least one state");

    // Index 0 is valid because an empty state list has just been refused.
    defaultState_ = 0;
    if (graph.Has("defaultState")) {
        std::string name = graph.RequiredString("defaultState");
        defaultState_ = FindState(name);
        if (defaultState_ < 0) graph.Fail("defaultState", "names \"" + name + "\", which is not a state of the graph");
    }

    // Serves both lists. With fromAny set, "from" is not read and tr.from keeps its -1.
    auto readTransitions = [&](const char* key, bool fromAny, std::vector<Transition>& out) {
        for (const JsonFields& t : graph.Objects(key)) {
            Transition tr;
            if (!fromAny) {
                std::string from = t.RequiredString("from");
                tr.from = FindState(from);
                if (tr.from < 0) t.Fail("from", "state \"" + from + "\" is not a state of the graph");
            }
            std::string to = t.RequiredString("to");
            tr.to = FindState(to);
            if (tr.to < 0) t.Fail("to", "state \"" + to + "\" is not a state of the graph");
            tr.hasExitTime = t.Bool("hasExitTime", false);
            if (fromAny && tr.hasExitTime) t.Fail("hasExitTime", "cannot be true: a transition from any state cannot have an exit time");
            tr.exitTime = t.Float("exitTime", 1, 0);
            tr.duration = t.Float("duration", 0, 0);
            for (const JsonFields& c : t.Objects("conditions")) {
                Condition cond;
                std::string param = c.RequiredString("param");
                cond.parameter = FindParameter(param);
                if (cond.parameter < 0) c.Fail("param", "names parameter \"" + param + "\", which is not defined");
                cond.mode = c.Enum("mode", AnimatorConditionMode::If,
                                   {{"If", AnimatorConditionMode::If},
                                    {"IfNot", AnimatorConditionMode::IfNot},
                                    {"Greater", AnimatorConditionMode::Greater},
                                    {"Less", AnimatorConditionMode::Less},
                                    {"Equals", AnimatorConditionMode::Equals},
                                    {"NotEqual", AnimatorConditionMode::NotEqual}});
                // As with parameter types, the fallback would otherwise turn an absent mode into
                // If.
                if (!c.Has("mode")) c.Fail("mode", "must be one of If, IfNot, Greater, Less, Equals, NotEqual");
                if (!modeFits(parameters_[static_cast<std::size_t>(cond.parameter)].type, cond.mode))
                    c.Fail("mode", "\"" + c.String("mode") + "\" does not fit parameter \"" + param + "\"");
                cond.threshold = c.Float("threshold", 0);
                tr.conditions.push_back(cond);
            }
            // Since an exit time is refused for transitions from any state, those need at least
            // one condition.
            if (tr.conditions.empty() && !tr.hasExitTime)
                t.Fail("conditions", "are missing: a transition needs conditions or an exit time");
            out.push_back(std::move(tr));
        }
    };
    // Must follow the parameters and states, whose final positions the transitions store.
    readTransitions("transitions", false, transitions_);
    readTransitions("anyStateTransitions", true, anyState_);
}

// The strings are the values of an asset's "type" field. The pose loads its clips as AnimationClip
// through the same Resources.
void RegisterAnimationAssetTypes() {
    Resources::RegisterType<AnimatorGraph>("AnimatorGraph");
    Resources::RegisterType<AnimationClip>("AnimationClip");
}

}  // namespace engine
