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

template <class F>
void forEachInTree(SceneObject& root, F&& f) {
    f(root);
    for (std::size_t i = 0; i < root.children().size(); ++i) forEachInTree(*root.children()[i], f);
}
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
    forEachInTree(root, [](SceneObject& o) { o.live_ = true; });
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
    time_.deltaTime = realDelta * time_.timeScale;
    time_.unscaledTime += realDelta;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    runPhase(Phase::Input, time_.deltaTime);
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
    carryOutDestroys();
    endOfFrameScenes();
    runPhase(Phase::EndFrame, time_.deltaTime);
    compact();
}

void Runtime::runFixedSteps() {
    fixedAccumulator_ += time_.deltaTime;
    const float step = time_.fixedDeltaTime;
    if (step <= 0) return;
    int steps = 0;
    float frameDelta = time_.deltaTime;
    while (fixedAccumulator_ + 1e-7 >= step && steps < options_.maxPhysicsStepsPerFrame) {
        time_.inFixedStep = true;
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

// ---------------------------------------------------------------------------------------------------
// Timers

void Runtime::AddTimer(Behaviour& owner, InvokeKey key, float delay, float period, std::function<void()> fn) {
    auto t = std::make_shared<Timer>();
    t->owner = &owner;
    t->token = owner.lifeToken();
    t->key = std::move(key);
    t->due = time_.time + std::max(0.0f, delay);
    t->period = period;
    t->fn = std::move(fn);
    timers_.push_back(std::move(t));
    owner.hasTimers_ = true;
}

void Runtime::CancelTimers(Behaviour& owner, const InvokeKey* key) {
    if (!owner.hasTimers_) return;
    for (auto& t : timers_)
        if (t->owner == &owner && (!key || t->key == *key)) t->cancelled = true;
    std::erase_if(timers_, [](auto& t) { return t->cancelled; });
    if (!key) owner.hasTimers_ = false;
}

bool Runtime::IsInvoking(const Behaviour& owner, const InvokeKey* key) const {
    if (!owner.hasTimers_) return false;
    for (auto& t : timers_)
        if (!t->cancelled && t->token->alive && t->owner == &owner && (!key || t->key == *key)) return true;
    return false;
}

void Runtime::runTimers() {
    if (timers_.empty()) return;
    auto snapshot = timers_;
    // Timers fire in due order within a frame.
    std::stable_sort(snapshot.begin(), snapshot.end(), [](auto& a, auto& b) { return a->due < b->due; });
    for (auto& t : snapshot) {
        if (t->cancelled || !t->token->alive) {
            t->cancelled = true;
            continue;
        }
        if (t->owner->destroyRequested()) {
            t->cancelled = true;
            continue;
        }
        if (t->due > time_.time) continue;
        if (t->period > 0) {
            t->due += t->period;
            if (t->due <= time_.time) t->due = time_.time + t->period;
        } else {
            t->cancelled = true;
        }
        Guard("an invoked method", *t->owner, t->fn);
    }
    std::erase_if(timers_, [](auto& t) { return t->cancelled || !t->token->alive; });
}

// ---------------------------------------------------------------------------------------------------
// Routines

RoutineHandle Runtime::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (owner.destroyRequested() || !owner.sceneObject().live() || !owner.sceneObject().activeInHierarchy()) {
        Log::Error("Routine could not be started on '" + owner.sceneObject().name() + "': the object is inactive");
        return {};
    }
    int id = nextRoutineId_++;
    routines_.push_back(std::make_unique<RoutineRunner>(std::move(routine), owner.lifeToken(), &owner, id));
    owner.hasRoutines_ = true;
    RoutineRunner* r = routines_.back().get();
    Guard("a routine", owner, [&] { r->Resume(); });
    return RoutineHandle{id};
}

void Runtime::StopRoutine(const Behaviour& owner, RoutineHandle handle) {
    if (!owner.hasRoutines_) return;
    for (auto& r : routines_)
        if (r->owner() == &owner && r->id() == handle.id) r->Stop();
}

void Runtime::StopRoutines(Behaviour& owner) {
    if (!owner.hasRoutines_) return;
    for (auto& r : routines_)
        if (r->owner() == &owner) r->Stop();
    owner.hasRoutines_ = false;
}

void Runtime::resumeRoutines(RoutineWait::Kind kind) {
    using K = RoutineWait::Kind;
    if (routines_.empty()) return;
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineRunner* r = routines_[i].get();
        if (r->finished() || r->stopped()) continue;
        if (!r->ownerAlive() || static_cast<const Behaviour*>(r->owner())->destroyRequested()) {
            r->Stop();
            continue;
        }
        RoutineWait& w = r->wait();
        bool later = time_.frameCount > w.frame;
        bool due = false;
        switch (w.kind) {
            case K::Seconds: due = kind == K::Seconds && later && time_.time + 1e-9 >= w.until; break;
            case K::RealSeconds: due = kind == K::Seconds && later && time_.unscaledTime + 1e-9 >= w.until; break;
            case K::NextFrame: due = kind == K::Seconds && later; break;
            case K::Until: due = kind == K::Seconds && later && (!w.predicate || w.predicate()); break;
            case K::EndOfFrame: due = kind == K::EndOfFrame; break;
            case K::PhysicsStep: due = kind == K::PhysicsStep; break;
            case K::None: due = kind == K::Seconds; break;
        }
        if (!due) continue;
        Guard("a routine", *static_cast<const Behaviour*>(r->owner()), [&] { r->Resume(); });
    }
    std::erase_if(routines_, [](auto& r) { return r->finished() || r->stopped(); });
}

// ---------------------------------------------------------------------------------------------------
// Objects

void Runtime::markForDestroy(Component& c) {
    c.markDestroyRequested();
    if (Behaviour* b = c.asBehaviour())
        for (int k = 0; k < Behaviour::kCallbackCount; ++k)
            if (b->dispatchIndex_[k] >= 0) dispatch_[k].slots[static_cast<std::size_t>(b->dispatchIndex_[k])].setReady(false);
}

void Runtime::markForDestroy(SceneObject& tree) {
    forEachInTree(tree, [this](SceneObject& o) {
        o.markDestroyRequested();
        for (auto& c : o.components_) markForDestroy(*c);
    });
}

void Runtime::Destroy(Object& object, float delay) {
    if (object.destroyRequested()) return;
    destroys_.push_back({&object, object.lifeToken(), time_.time + std::max(0.0f, delay)});
    if (delay > 0) return;
    // From now on none of its behaviours receives callbacks but disable and destroy.
    if (auto* so = dynamic_cast<SceneObject*>(&object)) markForDestroy(*so);
    else if (auto* c = dynamic_cast<Component*>(&object)) markForDestroy(*c);
    else object.markDestroyRequested();
}

void Runtime::carryOutDestroys() {
    if (destroys_.empty()) return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& d : destroys_) {
        if (!d.token->alive) continue;
        (d.due <= time_.time + 1e-9 ? due : later).push_back(d);
    }
    destroys_ = std::move(later);
    for (auto& d : due)
        if (d.token->alive) destroyNow(*d.object);
}

void Runtime::DestroyImmediate(Object& object) { destroyNow(object); }

void Runtime::destroyComponent(Component& c) {
    SceneObject* owner = c.owner_;
    markForDestroy(c);
    if (auto* b = c.asBehaviour()) {
        StopRoutines(*b);
        OnBehaviourDisabled(*b);
        CancelTimers(*b, nullptr);
    }
    if (c.awoken_) Guard("OnDestroy", c, [&] { c.OnDestroy(); });
    if (!owner) return;
    auto& list = owner->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            auto owned = std::move(*it);
            list.erase(it);
            break;
        }
}

void Runtime::destroyObjectTree(SceneObject& object) {
    markForDestroy(object);
    // Disable callbacks first (children after parents, as deactivation goes), then destroy callbacks.
    forEachInTree(object, [&](SceneObject& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i)
            if (auto* b = o.components_[i]->asBehaviour()) {
                StopRoutines(*b);
                OnBehaviourDisabled(*b);
                CancelTimers(*b, nullptr);
            }
    });
    forEachInTree(object, [&](SceneObject& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component* c = o.components_[i].get();
            if (c->awoken_) Guard("OnDestroy", *c, [&] { c->OnDestroy(); });
        }
    });
}

void Runtime::destroyNow(Object& object) {
    auto* so = dynamic_cast<SceneObject*>(&object);
    if (!so) {
        if (auto* c = dynamic_cast<Component*>(&object)) destroyComponent(*c);
        return;
    }
    destroyObjectTree(*so);
    std::unique_ptr<SceneObject> owned;
    if (so->parent_) owned = so->parent_->detach(*so);
    else if (so->rootList_) owned = so->rootList_->take(*so);
    if (!owned) Log::Error("Destroyed object '" + so->name() + "' had no owner");
    // `owned` goes out of scope here: the hierarchy is deleted and every Ref to it reads as absent.
}

void Runtime::compact() {
    for (int c = 0; c < Behaviour::kCallbackCount; ++c) {
        auto& list = dispatch_[c];
        if (!list.holes) continue;
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.slots.size(); ++r) {
            DispatchSlot slot = list.slots[r];
            if (!slot.behaviour()) continue;
            slot.behaviour()->dispatchIndex_[c] = static_cast<int>(w);
            list.slots[w++] = slot;
        }
        list.slots.resize(w);
        list.holes = false;
    }
}

SceneObject& Instantiate(const ObjectTemplate& source, SceneObject* parent) {
    return Runtime::Current().Instantiate(source, parent, std::nullopt, std::nullopt);
}

SceneObject& Instantiate(const ObjectTemplate& source, Vector3 position, Quaternion rotation, SceneObject* parent) {
    return Runtime::Current().Instantiate(source, parent, position, rotation);
}

SceneObject* Instantiate(const SceneObject& original, SceneObject* parent) {
    if (!original.sourceTemplate()) {
        Log::Error("Cannot instantiate '" + original.name() + "': it was not made from a template");
        return nullptr;
    }
    return &Runtime::Current().Instantiate(*original.sourceTemplate(), parent, std::nullopt, std::nullopt);
}

SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, SceneObject* parent) {
    if (!original.sourceTemplate()) {
        Log::Error("Cannot instantiate '" + original.name() + "': it was not made from a template");
        return nullptr;
    }
    return &Runtime::Current().Instantiate(*original.sourceTemplate(), parent, position, rotation);
}

namespace {
void collectTagged(SceneObject& o, std::string_view tag, std::vector<SceneObject*>& out, bool firstOnly) {
    if (!o.activeSelf() || o.destroyRequested()) return;
    if (o.CompareTag(tag)) {
        out.push_back(&o);
        if (firstOnly) return;
    }
    for (auto& c : o.children()) {
        collectTagged(*c, tag, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}
SceneObject* findByName(SceneObject& o, std::string_view name) {
    if (!o.activeSelf()) return nullptr;
    if (o.name() == name) return &o;
    for (auto& c : o.children())
        if (auto* f = findByName(*c, name)) return f;
    return nullptr;
}
}  // namespace

SceneObject* FindWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    for (auto* root : Runtime::Current().AllRoots()) {
        collectTagged(*root, tag, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    for (auto* root : Runtime::Current().AllRoots()) collectTagged(*root, tag, out, false);
    return out;
}

SceneObject* FindObject(std::string_view nameOrPath) {
    auto slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (auto* root : Runtime::Current().AllRoots())
            if (auto* f = findByName(*root, nameOrPath)) return f;
        return nullptr;
    }
    std::string_view first = nameOrPath.substr(0, slash);
    for (auto* root : Runtime::Current().AllRoots())
        if (root->activeSelf() && root->name() == first)
            if (auto* f = root->FindChild(nameOrPath.substr(slash + 1)); f && f->activeInHierarchy()) return f;
    return nullptr;
}

}  // namespace engine
