#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorGraph.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {

enum class AnimatorCullingMode { AlwaysAnimate, CullUpdateTransforms, CullCompletely };

// A snapshot of one animator state.
struct AnimatorStateInfo {
    int shortNameHash = 0;
    int fullPathHash = 0;
    // Time in the state over its length: 0 at its start, 1 at its end, growing on past 1 (the whole
    // part counts the loops).
    float normalizedTime = 0;
    float length = 0;  // seconds
    float speed = 0;
    bool loop = false;
    // True when `name` is the state's name, short ("Rex|Walk") or with its layer ("Base Layer.Rex|Walk").
    bool IsName(std::string_view name) const;
};

struct AnimatorTransitionInfo {
    float normalizedTime = 0;  // 0..1 through the blend
    float duration = 0;        // seconds
    bool anyState = false;
};

// Runs an AnimatorGraph: parameters, the current state and its time, and the transitions between
// states. Advanced once a frame in Phase::Animate (after the timers and routines, before LateUpdate)
// by the frame's game time times `speed`. Only layer 0 exists. An animator that was disabled starts
// again from its default state with default parameters when it is enabled again.
//
// Posing: each state's clip (or blend of clips by a parameter) writes the local position, rotation and
// scale of the bones it has curves for, found by name among the animator's object and its descendants;
// during a transition the two states' poses are mixed by the transition's progress. Root motion is off:
// the animator's own object is never moved. Bones are only posed while a skinned renderer under the
// animator was visible at the last pass, except the bones something else reads (a bone carrying a
// component or an object that is not a bone, such as a weapon socket, a collider or an effect), and
// their parents, which are posed every frame.
class Animator : public Behaviour {
public:
    using EngineComponent = Animator;  // an engine component, not a game script
    Animator();
    ~Animator() override;
    static int StringToHash(std::string_view text) { return engine::StringToHash(text); }

    float speed = 1;
    // CullCompletely stops advancing while none of the renderers on this object and below it is
    // visible (an animator without renderers keeps going); the other modes always advance.
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;

    // Where state clip names are looked up: "<clipFolder>/<clip>" first, then the name as a path
    // ("Animals/Clips/Wolf" + "Walk"), so one graph serves many models. A clip found in neither place
    // is logged once and that state poses nothing.
    const std::string& clipFolder() const { return clipFolder_; }
    void setClipFolder(std::string folder);
    // Called with each clip event as the playing clip's time passes it (once per pass; events of the
    // heavier clip of a blend, of both states during a transition).
    void AddEventListener(std::function<void(const AnimationEvent&)> listener);

    AnimatorGraph* runtimeAnimatorController() const { return graph_.get(); }
    // Sets the graph and starts it from its default state with default parameters.
    void setRuntimeAnimatorController(AnimatorGraph* graph);

    // Parameters by name. A name the graph lacks, or of another type, is logged once per animator and
    // ignored (getters then give 0 / false). Without a graph they do nothing.
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    // Sets a trigger; it stays set until a transition uses it or ResetTrigger clears it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;

    // Switches to a state at once, ending any transition. With the default normalizedTime a state that
    // is already current keeps its time; otherwise it starts at normalizedTime. An unknown state is
    // logged and changes nothing.
    void Play(std::string_view stateName, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    // True when the graph has a state with this short-name or full-path hash on the layer.
    bool HasState(int layer, int stateHash) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state being blended to, or an empty snapshot outside a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;

    // Back to the default state with default parameters and no trigger set; the bones are found by
    // name again (after a model swap).
    void Rebind();
    // Moves the state machine on by deltaTime seconds (scaled by speed); the frame hook calls this.
    void Advance(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    const AnimatorGraph::Parameter* param(std::string_view name, AnimatorControllerParameterType type,
                                          const char* op, Value** out) const;
    bool checkLayer(int layer, const char* op) const;
    bool conditionsHold(const AnimatorGraph::Transition& t) const;
    void take(const AnimatorGraph::Transition& t);
    AnimatorStateInfo infoOf(int state, float time) const;
    bool anyRendererVisible() const;
    // Poses the bones from the states' clips and hands out the clip events (AnimatorPose.cpp).
    void pose();
    // Finds the bones again at the next posing; `clipsToo` also looks the states' clips up again.
    void unbindPose(bool clipsToo);
    void advanceStates(float deltaTime);

    struct Posing;  // bones bound by name, the states' clips, what was last played
    std::unique_ptr<Posing> posing_;
    std::string clipFolder_;
    std::vector<std::function<void(const AnimationEvent&)>> listeners_;

    Ref<AnimatorGraph> graph_;
    mutable std::vector<Value> values_;
    mutable std::set<std::string, std::less<>> warned_;
    int current_ = -1;
    float currentTime_ = 0;  // seconds of state time
    int next_ = -1;
    float nextTime_ = 0;
    float transitionElapsed_ = 0;
    float transitionDuration_ = 0;
    bool transitionFromAny_ = false;
    bool resetOnEnable_ = false;
};

}  // namespace engine
