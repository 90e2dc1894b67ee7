#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Guard.h"
#include "engine/core/RootList.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

class PreferenceStore;
class ObjectTemplate;
class Scene;
class SceneManager;

struct RuntimeOptions {
    std::filesystem::path dataDir;     // where the preference store and other saved files live
    std::filesystem::path contentDir;  // content/ (data assets under Resources/); empty: the build's own
    std::uint32_t seed = 0;            // seeds the shared random generator
    float frameStep = 1.0f / 60.0f;    // headless frame length in real seconds
    float fixedStep = 0.02f;
    int maxPhysicsStepsPerFrame = 8;
    // A scene's worker-thread preparation is waited for where it starts, so that nothing the thread
    // does (the ids of the objects it makes, how far it got) interleaves with the frame by the machine's
    // timing: unpaced runs repeat exactly, under any load.
    bool waitForScenePreparation = false;
};

// Points in the frame where engine subsystems plug in their work (listed in RuntimeInternal.h).
enum class Phase : int;
inline constexpr int kPhaseCount = 6;

namespace detail {
int NextServiceSlot();
// One slot number per service type, handed out on first use.
template <class T>
int ServiceSlot() {
    static const int slot = NextServiceSlot();
    return slot;
}
}  // namespace detail

// The engine: owns the loaded scenes, the clock, the preference store and the subsystems, and runs the
// frame. There is one current runtime at a time (tests make a fresh one each). The frame loop and the
// object model are here (engine/core); construction, which reads the app config, the data folder, the
// random seed and the preference store, and the scene side live above, in engine/runtime.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent();

    const RuntimeOptions& options() const { return options_; }
    TimeState& time() { return time_; }
    PreferenceStore& prefs() { return *prefs_; }
    SceneManager& scenes() { return *scenes_; }

    // Runs one frame of the given real length (headless default: options().frameStep).
    void Step();
    void Step(float realDelta);

    // A subsystem of this runtime, made on first use and destroyed with it (after the scenes), in the
    // reverse order they were made. Each service type has a fixed slot, so a lookup is an index.
    template <class T>
    T& Service() {
        const auto slot = static_cast<std::size_t>(detail::ServiceSlot<T>());
        if (slot < services_.size() && services_[slot]) return *static_cast<T*>(services_[slot]);
        T* made = new T();  // may make the services it needs first
        if (slot >= services_.size()) services_.resize(slot + 1, nullptr);
        services_[slot] = made;
        serviceOrder_.push_back({slot, [](void* p) { delete static_cast<T*>(p); }});
        return *made;
    }
    template <class T>
    T* FindService() const {
        const auto slot = static_cast<std::size_t>(detail::ServiceSlot<T>());
        return slot < services_.size() ? static_cast<T*>(services_[slot]) : nullptr;
    }

    // Objects
    void Destroy(Object& object, float delay = 0);
    void DestroyImmediate(Object& object);
    void KeepAcrossLoads(SceneObject& object);
    SceneObject& Instantiate(const ObjectTemplate& source, SceneObject* parent, std::optional<Vector3> position,
                             std::optional<Quaternion> rotation);
    // Every root of the loaded scenes (kept objects first), for lookups.
    std::vector<SceneObject*> AllRoots() const;
    // The scene new root objects go to: the one being built, else the active scene.
    Scene& targetScene();
    Scene* activeScene() const { return activeScene_; }
    Scene& persistentScene() { return *persistent_; }

    // Runs `fn` for a callback of a component, logging (not rethrowing) an exception with the object's
    // name (Guard.h).
    template <class F>
    static bool Guard(const char* callback, const Component& c, F&& fn) {
        return GuardedBy(callback, [&c]() -> std::string_view { return c.ownerName(); }, std::forward<F>(fn));
    }

    // Raised when the app is paused or resumed (true = paused) and when it gains or loses focus.
    Event<bool> onPause;
    Event<bool> onFocus;

private:
    friend class RuntimeInternal;
    friend class Behaviour;
    friend class SceneObject;
    friend class SceneManager;
    struct Timer {
        Behaviour* owner;
        std::shared_ptr<LifeToken> token;
        InvokeKey key;
        double due;
        float period;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct PendingDestroy {
        Object* object;
        std::shared_ptr<LifeToken> token;
        double due;
    };
    struct Hook {
        int token;
        std::function<void(float)> fn;
    };
    // The behaviours that override one frame callback, in the order they were enabled. A slot's `ready`
    // (started and not being destroyed) is kept here so the loop skips without touching the behaviour;
    // it rides in the low bit of the address, so that a slot is one word and the list half the memory.
    struct DispatchSlot {
        std::uintptr_t bits = 0;
        static DispatchSlot Of(Behaviour* b, bool ready) {
            return {reinterpret_cast<std::uintptr_t>(b) | static_cast<std::uintptr_t>(ready)};
        }
        Behaviour* behaviour() const { return reinterpret_cast<Behaviour*>(bits & ~std::uintptr_t{1}); }
        bool ready() const { return bits & 1; }
        void setReady(bool ready) { bits = (bits & ~std::uintptr_t{1}) | static_cast<std::uintptr_t>(ready); }
    };
    struct DispatchList {
        std::vector<DispatchSlot> slots;
        bool holes = false;
    };
    struct ServiceHolder {
        std::size_t slot;
        void (*destroy)(void*);
    };

    // Engine-internal (RuntimeInternal.h and the friends above).
    int AddPhaseHook(Phase phase, std::function<void(float)> hook);
    void RemovePhaseHook(int token);
    void OnBehaviourEnabled(Behaviour& b);
    void OnBehaviourDisabled(Behaviour& b);
    void WakeHierarchy(SceneObject& root);
    void DeactivateHierarchy(SceneObject& root);
    void AddTimer(Behaviour& owner, InvokeKey key, float delay, float period, std::function<void()> fn);
    void CancelTimers(Behaviour& owner, const InvokeKey* key);
    bool IsInvoking(const Behaviour& owner, const InvokeKey* key) const;
    RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(const Behaviour& owner, RoutineHandle handle);
    void StopRoutines(Behaviour& owner);

    void runStarts();
    void runFixedSteps();
    template <Behaviour::Callback C, class F>
    void dispatch(const char* name, F&& call);
    void runTimers();
    void resumeRoutines(RoutineWait::Kind kind);
    void runPhase(Phase phase, float dt);
    void carryOutDestroys();
    void markForDestroy(SceneObject& tree);
    void markForDestroy(Component& c);
    void destroyNow(Object& object);
    void destroyObjectTree(SceneObject& object);
    void destroyComponent(Component& c);
    void compact();

    // The scene side (engine/runtime/RuntimeSetup.cpp).
    RootList& targetRoots();
    bool isBuilding(const RootList& roots) const;
    void endOfFrameScenes();

    RuntimeOptions options_;
    TimeState time_;
    double fixedAccumulator_ = 0;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* activeScene_ = nullptr;
    std::vector<std::unique_ptr<Scene>> activeScenes_;  // the loaded scene (one at a time)

    DispatchList dispatch_[Behaviour::kCallbackCount];
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<std::shared_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<RoutineRunner>> routines_;
    int nextRoutineId_ = 1;
    std::vector<PendingDestroy> destroys_;
    std::vector<Hook> hooks_[kPhaseCount];
    int nextHookToken_ = 1;

    std::vector<void*> services_;              // by service slot
    std::vector<ServiceHolder> serviceOrder_;  // in the order they were made
};

// Shortcuts on the current runtime.
inline void Destroy(Object& object, float delay = 0) { Runtime::Current().Destroy(object, delay); }
inline void Destroy(Object* object, float delay = 0) {
    if (object) Runtime::Current().Destroy(*object, delay);
}
inline void DestroyImmediate(Object& object) { Runtime::Current().DestroyImmediate(object); }
inline void KeepAcrossLoads(SceneObject& object) { Runtime::Current().KeepAcrossLoads(object); }
// Creates a fresh copy of a template, named template name + "(Clone)".
SceneObject& Instantiate(const ObjectTemplate& source, SceneObject* parent = nullptr);
SceneObject& Instantiate(const ObjectTemplate& source, Vector3 position, Quaternion rotation,
                         SceneObject* parent = nullptr);
// Instantiates the template a (dormant or live) object was made from; nullptr (logged) when it has none.
SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         SceneObject* parent = nullptr);

// Lookups over the loaded scenes (active objects only unless asked).
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (auto* root : Runtime::Current().AllRoots())
        if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (auto* root : Runtime::Current().AllRoots())
        for (auto* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}
// The first active object with the tag, or nullptr.
SceneObject* FindWithTag(std::string_view tag);
std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag);
// An active object by name, or by path from a root ("Canvas/Panel").
SceneObject* FindObject(std::string_view nameOrPath);

}  // namespace engine
