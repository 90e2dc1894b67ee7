#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Resources.h"

namespace engine {

// The hash animators use for state names (a CRC-32 of the text, as a signed int).
int StringToHash(std::string_view text);

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// The state machine an Animator runs, one layer ("Base Layer"). Loaded from a data asset:
//   {"type": "AnimatorGraph",
//    "parameters": [{"name": "Move", "type": "int", "default": 0}, {"name": "Death", "type": "trigger"}],
//    "states": [{"name": "Idle", "length": 2.0, "speed": 1, "loop": true, "clip": "Idle"},
//               {"name": "Locomotion", "loop": true, "blend": {"param": "Vertical", "motions": [
//                   {"clip": "Walk", "threshold": 0.3}, {"clip": "Trot", "threshold": 0.6},
//                   {"clip": "Run", "threshold": 1.0}]}}, ...],
//    "defaultState": "Idle",
//    "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"param": "Move", "mode": "Greater",
//                     "threshold": 0}], "hasExitTime": false, "exitTime": 1, "duration": 0.25}],
//    "anyStateTransitions": [{"to": "Die", "conditions": [{"param": "Death", "mode": "If"}]}]}
// Defaults: parameter default 0/false, state length 1 s, speed 1, loop false, default state the first
// one, exitTime 1 (normalised), duration 0 s, no clip. A state's clip (or a blend's) is a clip name the
// animator looks up (see Animator::clipFolder); its normalised time drives the clip. A blend's parameter
// is a float and its thresholds rise. A graph that does not hold together (unknown names,
// duplicate names, a condition mode that does not fit its parameter, a transition with neither
// conditions nor exit time) is refused with a message naming the fault.
class AnimatorGraph : public DataAsset {
public:
    static constexpr std::string_view kLayerName = "Base Layer";

    struct Parameter {
        std::string name;
        AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
        float defaultFloat = 0;
        int defaultInt = 0;
        bool defaultBool = false;
    };
    // One clip of a blend and the parameter value where it weighs fully.
    struct Motion {
        std::string clip;
        float threshold = 0;
    };
    struct State {
        std::string name;
        std::string clip;           // empty for none (or a blend)
        int blendParameter = -1;    // index into parameters() for a blend state, else -1
        std::vector<Motion> blend;  // by rising threshold
        float length = 1;  // seconds at speed 1
        float speed = 1;
        bool loop = false;
        int shortNameHash = 0;
        int fullPathHash = 0;  // of "Base Layer." + name
    };
    struct Condition {
        int parameter = 0;  // index into parameters()
        AnimatorConditionMode mode = AnimatorConditionMode::If;
        float threshold = 0;
    };
    struct Transition {
        int from = -1;  // state index; -1 for a transition from any state
        int to = 0;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;  // normalised time of the source state
        float duration = 0;  // seconds
    };

    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<State>& states() const { return states_; }
    // Transitions out of particular states, in the order written.
    const std::vector<Transition>& transitions() const { return transitions_; }
    const std::vector<Transition>& anyStateTransitions() const { return anyState_; }
    int defaultState() const { return defaultState_; }

    // Index of the state with this name (short or "Base Layer."-qualified), or -1.
    int FindState(std::string_view name) const;
    // Index of the state with this short-name or full-path hash, or -1.
    int FindStateByHash(int hash) const;
    // Index of the parameter with this name, or -1.
    int FindParameter(std::string_view name) const;

    // Reads the graph; throws JsonFieldError naming the first fault and its field (the asset is then refused).
    void FromJson(const nlohmann::json& j) override;

private:
    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::vector<Transition> anyState_;
    int defaultState_ = 0;
};

// Makes "AnimatorGraph" and "AnimationClip" data assets loadable; call once before loading content (safe to repeat).
void RegisterAnimationAssetTypes();

}  // namespace engine
