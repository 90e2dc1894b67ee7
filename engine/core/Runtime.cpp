#include "engine/core/Runtime.h"

#include <algorithm>
#include <exception>

#include "engine/app/App.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scenes.h"
#include "engine/util/DataFolder.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"
#include "engine/util/Random.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;

template <class F>
void forEachInTree(SceneObject& root, F&& f) {
    f(root);
    for (std::size_t i = 0; i < root.children().size(); ++i) forEachInTree(*root.children()[i], f);
}
}  // namespace

Scene::~Scene() = default;

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
    if (g_current) Log::Error("A second runtime was created while another one is current");
    g_current = this;
    if (options_.contentDir.empty()) options_.contentDir = ANIMALGAME_CONTENT_DIR;
    App::LoadConfig(options_.contentDir.string());
    if (options_.dataDir.empty()) options_.dataDir = DataFolder::Path();
    else DataFolder::Set(options_.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    if (ec) Log::Error("Data folder '" + options_.dataDir.string() + "' could not be created: " + ec.message());
    time_.fixedDeltaTime = options_.fixedStep;
    Random::InitState(options_.seed);
    prefs_ = std::make_unique<PreferenceStore>(options_.dataDir / "prefs.sqlite");
    scenes_ = std::make_unique<SceneManager>(*this);
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    activeScenes_.push_back(std::make_unique<Scene>("Untitled"));
    activeScene_ = activeScenes_.back().get();
}

Runtime::~Runtime() {
    // Everything in the scenes gets its disable and destroy callbacks while the services still exist.
    for (auto& scene : activeScenes_)
        while (!scene->roots_.empty()) destroyNow(*scene->roots_.back());
    while (!persistent_->roots_.empty()) destroyNow(*persistent_->roots_.back());
    routines_.clear();
    timers_.clear();
    scenes_.reset();
    while (!serviceOrder_.empty()) {
        auto holder = serviceOrder_.back();
        serviceOrder_.pop_back();
        for (auto it = services_.begin(); it != services_.end(); ++it)
            if (it->second == holder) {
                services_.erase(it);
                break;
            }
        holder.reset();
    }
    activeScenes_.clear();
    persistent_.reset();
    if (g_current == this) g_current = nullptr;
}

Runtime& Runtime::Current() {
    if (!g_current) {
        Log::Error("No engine runtime exists");
        std::terminate();
    }
    return *g_current;
}

Runtime* Runtime::TryCurrent() { return g_current; }

// ---------------------------------------------------------------------------------------------------
// Callbacks

void Runtime::LogCallbackException(const char* callback, const Component& c, const char* what) {
    const std::string& name = c.owner_ ? c.owner_->name() : c.name();
    if (what) Log::Error(std::string("Exception in ") + callback + " of '" + name + "': " + what);
    else Log::Error(std::string("Unknown exception in ") + callback + " of '" + name + "'");
}

void Runtime::OnBehaviourEnabled(Behaviour& b) {
    if (b.activeIndex_ >= 0 || b.destroyRequested()) return;
    b.activeIndex_ = static_cast<int>(active_.size());
    active_.push_back(&b);
    Guard("OnEnable", b, [&] { b.OnEnable(); });
    if (!b.started_) pendingStart_.emplace_back(&b);
}

void Runtime::OnBehaviourDisabled(Behaviour& b) {
    if (b.activeIndex_ < 0) return;
    active_[static_cast<std::size_t>(b.activeIndex_)] = nullptr;
    b.activeIndex_ = -1;
    activeDirty_ = true;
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
            if (auto* b = dynamic_cast<Behaviour*>(c); b && b->enabled_ && !b->destroyRequested())
                OnBehaviourEnabled(*b);
        }
        for (std::size_t i = 0; i < o.children_.size(); ++i) wake(*o.children_[i]);
    };
    if (root.activeInHierarchy()) wake(root);
}

void Runtime::DeactivateHierarchy(SceneObject& root) {
    std::function<void(SceneObject&)> off = [&](SceneObject& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(o.components_[i].get()); b && b->activeIndex_ >= 0) {
                StopRoutines(*b);
                OnBehaviourDisabled(*b);
            }
        }
        for (std::size_t i = 0; i < o.children_.size(); ++i)
            if (o.children_[i]->activeSelf_) off(*o.children_[i]);
    };
    off(root);
}

template <class F>
void Runtime::forEachActive(F&& f) {
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n && i < active_.size(); ++i) {
        Behaviour* b = active_[i];
        if (!b || !b->started_ || b->destroyRequested()) continue;
        f(*b);
    }
}

void Runtime::runStarts() {
    // Start can enable further behaviours; those start on this pass too.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i].get();
        if (!b || b->started_ || b->activeIndex_ < 0 || b->destroyRequested()) continue;
        b->started_ = true;
        Guard("Start", *b, [&] { b->Start(); });
    }
    pendingStart_.clear();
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
    forEachActive([&](Behaviour& b) { Guard("Update", b, [&] { b.Update(); }); });
    runTimers();
    resumeRoutines(RoutineWait::Kind::Seconds);
    runPhase(Phase::Animate, time_.deltaTime);
    forEachActive([&](Behaviour& b) { Guard("LateUpdate", b, [&] { b.LateUpdate(); }); });
    runPhase(Phase::Visibility, time_.deltaTime);
    runPhase(Phase::Draw, time_.deltaTime);
    resumeRoutines(RoutineWait::Kind::EndOfFrame);
    carryOutDestroys(true);
    scenes_->EndOfFrame();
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
        forEachActive([&](Behaviour& b) { Guard("FixedUpdate", b, [&] { b.FixedUpdate(); }); });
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
    auto snapshot = hooks_[static_cast<int>(phase)];
    for (auto& h : snapshot) {
        try {
            h.fn(dt);
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in an engine frame hook: ") + e.what());
        }
    }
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
}

void Runtime::CancelTimers(const Behaviour& owner, const InvokeKey* key) {
    for (auto& t : timers_)
        if (t->owner == &owner && (!key || t->key == *key)) t->cancelled = true;
    std::erase_if(timers_, [](auto& t) { return t->cancelled; });
}

bool Runtime::IsInvoking(const Behaviour& owner, const InvokeKey* key) const {
    for (auto& t : timers_)
        if (!t->cancelled && t->token->alive && t->owner == &owner && (!key || t->key == *key)) return true;
    return false;
}

void Runtime::runTimers() {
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
    RoutineRunner* r = routines_.back().get();
    try {
        r->Resume();
    } catch (const std::exception& e) {
        Log::Error("Exception in a routine of '" + owner.sceneObject().name() + "': " + e.what());
    }
    return RoutineHandle{id};
}

void Runtime::StopRoutine(const Behaviour& owner, RoutineHandle handle) {
    for (auto& r : routines_)
        if (r->owner() == &owner && r->id() == handle.id) r->Stop();
}

void Runtime::StopRoutines(const Behaviour& owner) {
    for (auto& r : routines_)
        if (r->owner() == &owner) r->Stop();
}

void Runtime::resumeRoutines(RoutineWait::Kind kind) {
    using K = RoutineWait::Kind;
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
        try {
            r->Resume();
        } catch (const std::exception& e) {
            auto* b = static_cast<const Behaviour*>(r->owner());
            Log::Error("Exception in a routine of '" + b->sceneObject().name() + "': " + e.what());
        }
    }
    std::erase_if(routines_, [](auto& r) { return r->finished() || r->stopped(); });
}

// ---------------------------------------------------------------------------------------------------
// Objects

void Runtime::Destroy(Object& object, float delay) {
    if (object.destroyRequested()) return;
    destroys_.push_back({&object, object.lifeToken(), time_.time + std::max(0.0f, delay)});
    if (delay <= 0) {
        // From now on none of its behaviours receives callbacks but disable and destroy.
        if (auto* so = dynamic_cast<SceneObject*>(&object)) {
            forEachInTree(*so, [](SceneObject& o) {
                o.markDestroyRequested();
                for (auto& c : o.components_) c->markDestroyRequested();
            });
        } else {
            object.markDestroyRequested();
        }
    }
}

void Runtime::carryOutDestroys(bool) {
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
    c.markDestroyRequested();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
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
    forEachInTree(object, [](SceneObject& o) {
        o.markDestroyRequested();
        for (auto& c : o.components_) c->markDestroyRequested();
    });
    // Disable callbacks first (children after parents, as deactivation goes), then destroy callbacks.
    forEachInTree(object, [&](SceneObject& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(o.components_[i].get())) {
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
    if (so->parent_) {
        owned = so->parent_->detach(*so);
    } else if (so->scene_) {
        auto& roots = so->scene_->roots_;
        for (auto it = roots.begin(); it != roots.end(); ++it)
            if (it->get() == so) {
                owned = std::move(*it);
                roots.erase(it);
                break;
            }
    }
    if (!owned) Log::Error("Destroyed object '" + so->name() + "' had no owner");
    // `owned` goes out of scope here: the hierarchy is deleted and every Ref to it reads as absent.
}

void Runtime::compact() {
    if (!activeDirty_) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < active_.size(); ++r) {
        if (!active_[r]) continue;
        active_[w] = active_[r];
        active_[w]->activeIndex_ = static_cast<int>(w);
        ++w;
    }
    active_.resize(w);
    activeDirty_ = false;
}

void Runtime::KeepAcrossLoads(SceneObject& object) {
    // Only roots decide; for a child this does nothing.
    if (object.parent_ || object.keepAcrossLoads_) return;
    object.keepAcrossLoads_ = true;
    Scene* from = object.scene_;
    if (!from || from == persistent_.get()) return;
    auto& roots = from->roots_;
    for (auto it = roots.begin(); it != roots.end(); ++it)
        if (it->get() == &object) {
            auto owned = std::move(*it);
            roots.erase(it);
            object.scene_ = persistent_.get();
            persistent_->roots_.push_back(std::move(owned));
            return;
        }
}

Scene& Runtime::targetScene() {
    if (Scene* building = scenes_->buildingScene()) return *building;
    return *activeScene_;
}

std::vector<SceneObject*> Runtime::AllRoots() const {
    std::vector<SceneObject*> out;
    for (auto& r : persistent_->roots_) out.push_back(r.get());
    for (auto& s : activeScenes_)
        for (auto& r : s->roots_) out.push_back(r.get());
    return out;
}

SceneObject& Runtime::Instantiate(const ObjectTemplate& source, SceneObject* parent, std::optional<Vector3> position,
                                  std::optional<Quaternion> rotation) {
    std::unique_ptr<SceneObject> owned = source.BuildDormant();
    SceneObject& obj = *owned;
    obj.setName(source.name() + "(Clone)");
    bool live;
    if (parent) {
        obj.parent_ = parent;
        parent->children_.push_back(std::move(owned));
        live = parent->live_;
    } else {
        Scene& scene = targetScene();
        obj.scene_ = &scene;
        scene.roots_.push_back(std::move(owned));
        live = &scene != scenes_->buildingScene();
    }
    if (position) obj.transform_.setPosition(*position);
    if (rotation) obj.transform_.setRotation(*rotation);
    if (live) WakeHierarchy(obj);
    return obj;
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
