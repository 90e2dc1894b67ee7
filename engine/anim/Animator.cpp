/*
 * Runs animator state machines and the frame pass that drives them. Enabling an animator adds it
 * to the runtime's AnimatorSystem, whose phase hook calls Advance, which moves the state time on,
 * looks for a transition to start and then poses the bones. Game code sets parameters by name into
 * values_, a list parallel to the graph's parameters, and transition conditions read it by index.
 * States are indices into the graph, with -1 in current_ or next_ meaning none.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
// Advances the enabled animators of one runtime once a frame, in the order they were enabled.
class AnimatorSystem {
public:
    // The runtime is kept as a reference so that the destructor removes the hook from the runtime
    // it was added to, whichever is current by then.
    AnimatorSystem() : runtime_(Runtime::Current()) {
        hook_ = RuntimeInternal::AddPhaseHook(runtime_, Phase::Animate, [this](float dt) { advanceAll(dt); });
    }
    ~AnimatorSystem() { RuntimeInternal::RemovePhaseHook(runtime_, hook_); }
    void add(Animator& a) {
        // Removing first keeps an animator from being advanced twice a frame, and moves one that
        // is added again to the end of the order.
        remove(a);
        animators_.emplace_back(&a);
    }
    // During a pass an animator leaves a hole, closed when the pass ends, so the indices hold.
    void remove(Animator& a) {
        if (advancing_) {
            for (auto& r : animators_)
                if (r.get() == &a) r.reset();
            return;
        }
        std::erase_if(animators_, [&](const Ref<Animator>& r) { return r.get() == &a || r.expired(); });
    }
    static AnimatorSystem* Find() {
        Runtime* rt = Runtime::TryCurrent();
        return rt ? rt->FindService<AnimatorSystem>() : nullptr;
    }

private:
    // By index rather than over a copy: a copy of thousands of references touches every one's count
    // twice more a frame. Animators enabled during the pass wait for the next one.
    void advanceAll(float dt) {
        advancing_ = true;
        const std::size_t n = animators_.size();
        // The entry is read from the list at each step because Advance may enable other animators,
        // which can grow the list and move its storage.
        for (std::size_t i = 0; i < n; ++i)
            if (Animator* a = animators_[i].get(); a && a->isActiveAndEnabled()) a->Advance(dt);
        advancing_ = false;
        std::erase_if(animators_, [](const Ref<Animator>& r) { return r.expired(); });
    }
    Runtime& runtime_;
    int hook_ = 0;
    bool advancing_ = false;
    std::vector<Ref<Animator>> animators_;
};

const char* typeName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float: return "float";
        case AnimatorControllerParameterType::Int: return "int";
        case AnimatorControllerParameterType::Bool: return "bool";
        case AnimatorControllerParameterType::Trigger: return "trigger";
    }
    return "?";
}
}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    // Two zero hashes mark the empty snapshot given when there is no state; without this test a
    // name hashing to 0 would match it.
    if (shortNameHash == 0 && fullPathHash == 0) return false;
    int h = StringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

void Animator::setRuntimeAnimatorController(AnimatorGraph* graph) {
    unbindPose(true);
    graph_ = Ref<AnimatorGraph>(graph);
    // Warnings already given were about the old graph, so a name may be reported again for the new
    // one.
    warned_.clear();
    Rebind();
}

void Animator::Rebind() {
    values_.clear();
    current_ = -1;
    next_ = -1;
    currentTime_ = nextTime_ = transitionElapsed_ = transitionDuration_ = 0;
    transitionFromAny_ = false;
    unbindPose(false);
    AnimatorGraph* g = graph_.get();
    if (!g) return;
    // Values are added in the graph's parameter order, so one index serves both lists.
    for (auto& p : g->parameters()) values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    current_ = g->defaultState();
}

void Animator::OnEnable() {
    Runtime::Current().Service<AnimatorSystem>().add(*this);
    // The flag is false until the first OnDisable, so parameters and a state set before the first
    // enable survive it.
    if (resetOnEnable_) Rebind();
    resetOnEnable_ = false;
}

void Animator::OnDisable() {
    if (AnimatorSystem* s = AnimatorSystem::Find()) s->remove(*this);
    resetOnEnable_ = true;
}

// Looks up a parameter and its value slot. `out` is written only when name and type both match, so
// callers must test the result before using the slot. values_ is mutable because the const getters
// get their slot through here too.
const AnimatorGraph::Parameter* Animator::param(std::string_view name, AnimatorControllerParameterType type,
                                                const char* op, Value** out) const {
    AnimatorGraph* g = graph_.get();
    if (!g) return nullptr;
    int i = g->FindParameter(name);
    const AnimatorGraph::Parameter* p = i >= 0 ? &g->parameters()[static_cast<std::size_t>(i)] : nullptr;
    // The size test keeps the index inside values_ when the graph has gained parameters since the
    // last Rebind.
    if (p && p->type == type && static_cast<std::size_t>(i) < values_.size()) {
        *out = &values_[static_cast<std::size_t>(i)];
        return p;
    }
    // Once per name: game code often sets a parameter every frame.
    if (warned_.insert(std::string(name)).second) {
        std::string where = "Animator of '" + sceneObject().name() + "': " + op + "(\"" + std::string(name) + "\")";
        if (!p) Log::Warning(where + ": the graph '" + g->name() + "' has no such parameter");
        else Log::Warning(where + ": the parameter is a " + typeName(p->type) + ", not a " + typeName(type));
    }
    return nullptr;
}

void Animator::SetFloat(std::string_view name, float value) {
    Value* v = nullptr;
    if (param(name, AnimatorControllerParameterType::Float, "SetFloat", &v)) v->f = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    Value* v = nullptr;
    if (param(name, AnimatorControllerParameterType::Int, "SetInteger", &v)) v->i = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    Value* v = nullptr;
    if (param(name, AnimatorControllerParameterType::Bool, "SetBool", &v)) v->b = value;
}
void Animator::SetTrigger(std::string_view name) {
    Value* v = nullptr;
    // A trigger uses the same bool slot as a Bool parameter, so If and IfNot conditions read both
    // alike. The difference is that take() clears it.
    if (param(name, AnimatorControllerParameterType::Trigger, "SetTrigger", &v)) v->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    Value* v = nullptr;
    if (param(name, AnimatorControllerParameterType::Trigger, "ResetTrigger", &v)) v->b = false;
}
float Animator::GetFloat(std::string_view name) const {
    Value* v = nullptr;
    return param(name, AnimatorControllerParameterType::Float, "GetFloat", &v) ? v->f : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
    Value* v = nullptr;
    return param(name, AnimatorControllerParameterType::Int, "GetInteger", &v) ? v->i : 0;
}
bool Animator::GetBool(std::string_view name) const {
    Value* v = nullptr;
    return param(name, AnimatorControllerParameterType::Bool, "GetBool", &v) ? v->b : false;
}

bool Animator::checkLayer(int layer, const char* op) const {
    if (layer == 0) return true;
    Log::Error("Animator of '" + sceneObject().name() + "': " + op + " on layer " + std::to_string(layer) +
               ", but only layer 0 exists");
    return false;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    // Play also accepts -1, its default, while the state queries accept only layer 0.
    if (layer != -1 && !checkLayer(layer, "Play")) return;
    AnimatorGraph* g = graph_.get();
    if (!g) {
        Log::Warning("Animator of '" + sceneObject().name() + "': Play(\"" + std::string(stateName) +
                     "\") without an animator graph");
        return;
    }
    // This has to come before the state is chosen. Advance makes the same size test, and a Rebind
    // there would throw away the state set below.
    if (values_.size() != g->parameters().size()) Rebind();
    int s = g->FindState(stateName);
    if (s < 0) {
        Log::Warning("Animator of '" + sceneObject().name() + "': state \"" + std::string(stateName) +
                     "\" is not in the graph '" + g->name() + "'");
        return;
    }
    // Only the default of negative infinity keeps the time, and only outside a blend. During a
    // blend the same call ends the blend and restarts the state at 0.
    bool keep = std::isinf(normalizedTime) && normalizedTime < 0 && s == current_ && next_ < 0;
    next_ = -1;
    transitionElapsed_ = transitionDuration_ = 0;
    if (keep) return;
    current_ = s;
    float n = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    // Turns the fraction into seconds without wrapping: in a state 2 seconds long, 0.5 gives 1
    // second and 2.25 gives 4.5. Negative values start at 0.
    currentTime_ = std::max(0.0f, n) * g->states()[static_cast<std::size_t>(s)].length;
}

bool Animator::HasState(int layer, int stateHash) const {
    AnimatorGraph* g = graph_.get();
    return layer == 0 && g && g->FindStateByHash(stateHash) >= 0;
}

AnimatorStateInfo Animator::infoOf(int state, float time) const {
    AnimatorGraph* g = graph_.get();
    if (!g || state < 0) return {};
    const auto& s = g->states()[static_cast<std::size_t>(state)];
    // Relies on the graph giving each state a length above 0, as advanceStates does too.
    return {s.shortNameHash, s.fullPathHash, time / s.length, s.length, s.speed, s.loop};
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!checkLayer(layer, "GetCurrentAnimatorStateInfo")) return {};
    return infoOf(graph_ ? current_ : -1, currentTime_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!checkLayer(layer, "GetNextAnimatorStateInfo")) return {};
    return infoOf(graph_ ? next_ : -1, nextTime_);
}

bool Animator::IsInTransition(int layer) const { return checkLayer(layer, "IsInTransition") && graph_ && next_ >= 0; }

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
    if (!IsInTransition(layer)) return {};
    float n = transitionDuration_ > 0 ? Mathf::Clamp01(transitionElapsed_ / transitionDuration_) : 1.0f;
    return {n, transitionDuration_, transitionFromAny_};
}

bool Animator::conditionsHold(const AnimatorGraph::Transition& t) const {
    // All conditions must hold, so a transition without any passes at once.
    for (auto& c : t.conditions) {
        const Value& v = values_[static_cast<std::size_t>(c.parameter)];
        const auto type = graph_->parameters()[static_cast<std::size_t>(c.parameter)].type;
        // Ints are compared as floats, which are exact up to 16777216; beyond that, neighbouring
        // values can compare equal.
        float x = type == AnimatorControllerParameterType::Float ? v.f : static_cast<float>(v.i);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = x > c.threshold; break;
            case AnimatorConditionMode::Less: ok = x < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = x == c.threshold; break;
            case AnimatorConditionMode::NotEqual: ok = x != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::take(const AnimatorGraph::Transition& t) {
    // Only triggers named in this transition's own conditions are used up; others stay set for a
    // later transition.
    for (auto& c : t.conditions)
        if (graph_->parameters()[static_cast<std::size_t>(c.parameter)].type == AnimatorControllerParameterType::Trigger)
            values_[static_cast<std::size_t>(c.parameter)].b = false;
    // Without a duration there is nothing to blend: the state changes at once and next_ stays -1.
    if (t.duration <= 0) {
        current_ = t.to;
        currentTime_ = 0;
        return;
    }
    next_ = t.to;
    nextTime_ = 0;
    transitionElapsed_ = 0;
    transitionDuration_ = t.duration;
    // A negative source index marks a transition that may start from any state.
    transitionFromAny_ = t.from < 0;
}

bool Animator::anyRendererVisible() const {
    auto renderers = sceneObject().GetComponentsInChildren<Renderer>(true);
    if (renderers.empty()) return true;
    for (Renderer* r : renderers)
        if (r->isVisible()) return true;
    return false;
}

void Animator::Advance(float deltaTime) {
    AnimatorGraph* g = graph_.get();
    if (!g) return;
    if (current_ < 0 || values_.size() != g->parameters().size()) Rebind();
    // Returning before the time moves means that state time, blends and transitions all stand
    // still while hidden, and resume from the same point.
    if (cullingMode == AnimatorCullingMode::CullCompletely && !anyRendererVisible()) return;
    // The states move first, so the bones show the state reached in this frame.
    advanceStates(deltaTime);
    pose();
}

void Animator::advanceStates(float deltaTime) {
    AnimatorGraph* g = graph_.get();

    // Playing backwards is not supported: a negative speed (the animator's or a state's) holds the
    // animation still.
    const float step = std::max(0.0f, deltaTime * speed);
    const auto& states = g->states();
    const auto& cur = states[static_cast<std::size_t>(current_)];
    // The normalised time is taken before and after the step, so exit times can be tested for
    // being crossed within the frame.
    const float n0 = currentTime_ / cur.length;
    currentTime_ = std::max(0.0f, currentTime_ + step * std::max(0.0f, cur.speed));
    const float n1 = currentTime_ / cur.length;

    if (next_ >= 0) {
        // While blending, no other transition starts (only Play interrupts one).
        nextTime_ = std::max(0.0f, nextTime_ + step * std::max(0.0f, states[static_cast<std::size_t>(next_)].speed));
        // The blend follows the animator's speed but not the states' speeds: at speed 2 a blend of
        // 0.5 seconds takes 0.25 seconds of game time.
        transitionElapsed_ += step;
        if (transitionElapsed_ >= transitionDuration_) {
            // The time gathered during the blend is carried over, so the new state goes on where
            // it was instead of starting again.
            current_ = next_;
            currentTime_ = nextTime_;
            next_ = -1;
            transitionElapsed_ = transitionDuration_ = 0;
        }
        // This also returns on the frame the blend ends, so the new state's own transitions are
        // first tested on the next Advance.
        return;
    }

    // For a looping state with exit time 0.75, a step from 1.7 to 1.8 gives floor(1.05) = 1
    // against floor(0.95) = 0, so the exit is offered. The step from 1.8 to 1.9 gives 1 both
    // times, so a condition that turns true then waits for 2.75. In other states the exit stays
    // open once reached.
    auto exitReached = [&](const AnimatorGraph::Transition& t) {
        if (!t.hasExitTime) return true;
        // A looping state offers an exit time below 1 once per loop, as the time passes it.
        if (cur.loop && t.exitTime < 1) return std::floor(n1 - t.exitTime) > std::floor(n0 - t.exitTime);
        return n1 >= t.exitTime;
    };
    // Any-state transitions go first and their exit time is not consulted. Leaving out the current
    // state keeps a Bool that stays true from restarting it every frame. In both loops the first
    // match in list order wins, and at most one transition starts per Advance.
    for (auto& t : g->anyStateTransitions())
        if (t.to != current_ && conditionsHold(t)) return take(t);
    for (auto& t : g->transitions())
        if (t.from == current_ && exitReached(t) && conditionsHold(t)) return take(t);
}

}  // namespace engine
