#include "engine/core/Runtime.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "engine/core/RuntimeInternal.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
std::atomic<int> g_nextServiceSlot{0};

constexpr const char* kPhaseNames[] = {"Input", "PhysicsWorld", "Animate", "Visibility", "Draw", "EndFrame"};
static_assert(std::size(kPhaseNames) == static_cast<std::size_t>(Phase::COUNT));
}  // namespace

int detail::NextServiceSlot() { return g_nextServiceSlot.fetch_add(1); }

Runtime& Runtime::Current() {
    Runtime* current = RuntimeInternal::current_;
    if (!current) {
        Log::Error("No engine runtime exists");
        std::terminate();
    }
    return *current;
}

Runtime* Runtime::TryCurrent() { return RuntimeInternal::current_; }

// ---------------------------------------------------------------------------------------------------
// Callbacks

void Runtime::OnBehaviourEnabled(Behaviour& b) {
    if (b.registered_ || b.destroyRequested()) return;
    b.registered_ = true;
    for (int c = 0; c < Behaviour::kCallbackCount; ++c) {
        if (!(b.callbacks_ & (1u << c))) continue;
        auto& slots = dispatch_[c].slots;
        b.dispatchIndex_[c] = static_cast<int>(slots.size());
        slots.push_back(DispatchSlot::Of(&b, b.started_));
    }
    Guard("OnEnable", b, [&] { b.OnEnable(); });
    if (!b.started_) pendingStart_.emplace_back(&b);
}

void Runtime::OnBehaviourDisabled(Behaviour& b) {
    if (!b.registered_) return;
    b.registered_ = false;
    for (int c = 0; c < Behaviour::kCallbackCount; ++c) {
        int& index = b.dispatchIndex_[c];
        if (index < 0) continue;
        dispatch_[c].slots[static_cast<std::size_t>(index)] = {};
        dispatch_[c].holes = true;
        index = -1;
    }
    Guard("OnDisable", b, [&] { b.OnDisable(); });
}

void Runtime::WakeHierarchy(SceneObject& root) {
    ForEachInTree(root, [](SceneObject& o) { o.live_ = true; });
    std::function<void(SceneObject&)> wake = [&](SceneObject& o) {
        if (!o.activeSelf_ || o.destroyRequested()) return;
        // Index loops: a creation callback may add components or children.
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component* c = o.components_[i].get();
            if (c->destroyRequested()) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                Guard("Awake", *c, [&] { c->Awake(); });
            }
            if (o.destroyRequested() || !o.activeInHierarchy()) return;
            if (auto* b = c->asBehaviour(); b && b->enabled_ && !b->destroyRequested()) OnBehaviourEnabled(*b);
        }
        for (std::size_t i = 0; i < o.children_.size(); ++i) wake(*o.children_[i]);
    };
    if (root.activeInHierarchy()) wake(root);
}

// Switches off parents before children and skips children that are inactive by themselves.
// Routines end here, but timers are not cancelled and can still fire.
void Runtime::DeactivateHierarchy(SceneObject& root) {
    std::function<void(SceneObject&)> off = [&](SceneObject& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            if (auto* b = o.components_[i]->asBehaviour(); b && b->registered_) {
                StopRoutines(*b);
                OnBehaviourDisabled(*b);
            }
        }
        for (std::size_t i = 0; i < o.children_.size(); ++i)
            if (o.children_[i]->activeSelf_) off(*o.children_[i]);
    };
    off(root);
}

void Runtime::runStarts() {
    // Start can enable further behaviours; those start on this pass too.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i].get();
        if (!b || b->started_ || !b->registered_ || b->destroyRequested()) continue;
        b->started_ = true;
        for (int c = 0; c < Behaviour::kCallbackCount; ++c)
            if (b->dispatchIndex_[c] >= 0) dispatch_[c].slots[static_cast<std::size_t>(b->dispatchIndex_[c])].setReady(true);
        Guard("Start", *b, [&] { b->Start(); });
    }
    pendingStart_.clear();
}

// Calls one frame callback on the behaviours that override it, in enable order. Behaviours enabled
// during the pass wait for the next one (they are not started yet); disabled ones leave a hole that
// compact() closes at the end of the frame, so indices stay valid while the loop runs.
template <Behaviour::Callback C, class F>
void Runtime::dispatch(const char* name, F&& call) {
    auto& slots = dispatch_[C].slots;
    const std::size_t n = slots.size();
    // Fetch the first two cache lines of the behaviour some calls ahead (its vtable pointer, and where
    // a derived class's members start): the loop is bound by memory, not by the calls. 48 calls is
    // about the memory latency at a few nanoseconds a call; 16 left 100,000 behaviours waiting on it.
    constexpr std::size_t kAhead = 48;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            if (const auto* ahead = reinterpret_cast<const char*>(slots[i + kAhead].behaviour())) {
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
            }
        }
        const DispatchSlot slot = slots[i];
        if (!slot.ready()) continue;
        Behaviour& b = *slot.behaviour();
        Guard(name, b, [&] { call(b); });
    }
}

// ---------------------------------------------------------------------------------------------------
// Frame

void Runtime::Step() { Step(options_.frameStep); }

void Runtime::Step(float realDelta) {
    if (realDelta < 0) realDelta = 0;
    time_.unscaledDeltaTime = realDelta;
    // Timers, Seconds waits and delayed destroys run on scaled time, so a timeScale of 0 halts
    // them while RealSeconds goes on.
    time_.deltaTime = realDelta * time_.timeScale;
    time_.unscaledTime += realDelta;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    runPhase(Phase::Input, time_.deltaTime);
    // Comes before the fixed steps, so a behaviour enabled since the last frame has started by its
    // first FixedUpdate. One enabled after this point starts in the next frame.
    runStarts();
    runFixedSteps();
    dispatch<Behaviour::kUpdate>("Update", [](Behaviour& b) { b.Update(); });
    runTimers();
    resumeRoutines(RoutineWait::Kind::Seconds);
    runPhase(Phase::Animate, time_.deltaTime);
    dispatch<Behaviour::kLateUpdate>("LateUpdate", [](Behaviour& b) { b.LateUpdate(); });
    runPhase(Phase::Visibility, time_.deltaTime);
    runPhase(Phase::Draw, time_.deltaTime);
    resumeRoutines(RoutineWait::Kind::EndOfFrame);
    // Deletion waits until drawing and the end-of-frame routines are done. compact comes last,
    // when the dispatch loops above no longer depend on slot positions.
    carryOutDestroys();
    endOfFrameScenes();
    runPhase(Phase::EndFrame, time_.deltaTime);
    compact();
}

// Spends the frame's scaled time in steps of fixed length and carries the rest over: with a step
// of 0.02, a frame of 0.05 runs two steps and leaves 0.01 for the next.
void Runtime::runFixedSteps() {
    fixedAccumulator_ += time_.deltaTime;
    const float step = time_.fixedDeltaTime;
    if (step <= 0) return;
    int steps = 0;
    float frameDelta = time_.deltaTime;
    // The small tolerance lets a step run when rounding leaves the accumulator just short. With a
    // limit of 5, a step of 0.02 and 0.5 to spend, five steps leave 0.4, which is then cut to
    // 0.02.
    while (fixedAccumulator_ + 1e-7 >= step && steps < options_.maxPhysicsStepsPerFrame) {
        time_.inFixedStep = true;
        // Code called during a fixed step reads the step length as deltaTime; the frame's own
        // value is put back after the loop, before Update.
        time_.deltaTime = step;
        time_.fixedTime += step;
        dispatch<Behaviour::kFixedUpdate>("FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
        runPhase(Phase::PhysicsWorld, step);
        resumeRoutines(RoutineWait::Kind::PhysicsStep);
        fixedAccumulator_ -= step;
        ++steps;
    }
    // A long frame drops the physics time it could not catch up with instead of spiralling.
    if (steps == options_.maxPhysicsStepsPerFrame && fixedAccumulator_ > step) fixedAccumulator_ = step;
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
}

int Runtime::AddPhaseHook(Phase phase, std::function<void(float)> hook) {
    int token = nextHookToken_++;
    hooks_[static_cast<int>(phase)].push_back({token, std::move(hook)});
    return token;
}

void Runtime::RemovePhaseHook(int token) {
    for (auto& list : hooks_) std::erase_if(list, [token](const Hook& h) { return h.token == token; });
}

void Runtime::runPhase(Phase phase, float dt) {
    auto& list = hooks_[static_cast<int>(phase)];
    if (list.empty()) return;
    auto snapshot = list;  // a hook may add or remove hooks
    for (auto& h : snapshot) Guarded("a frame hook", kPhaseNames[static_cast<int>(phase)], [&] { h.fn(dt); });
}

}  // namespace engine
