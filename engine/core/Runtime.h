#pragma once
#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

class PreferenceStore;
class ObjectTemplate;
class SceneManager;

struct RuntimeOptions {
    std::filesystem::path dataDir;     // where the preference store and other saved files live
    std::filesystem::path contentDir;  // content/ (data assets under Resources/); empty: the build's own
    std::uint32_t seed = 0;            // seeds the shared random generator
    float frameStep = 1.0f / 60.0f;    // headless frame length in real seconds
    float fixedStep = 0.02f;
    int maxPhysicsStepsPerFrame = 8;
};

// Points in the frame where engine subsystems plug in their work (physics, animation, drawing ...).
enum class Phase { Input, PhysicsWorld, Animate, Visibility, Draw, EndFrame, COUNT };

// A loaded scene: its roots in creation order, and what its preparation produced.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // The result of the scene's worker-thread preparation (empty when it has none).
    const std::any& prepared() const { return prepared_; }

private:
    friend class Runtime;
    friend class SceneObject;
    friend class SceneManager;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::any prepared_;
};

// The engine: owns the loaded scenes, the clock, the preference store and the subsystems, and runs the
// frame. There is one current runtime at a time (tests make a fresh one each).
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

    // A subsystem of this runtime, made on first use and destroyed with it (after the scenes).
    template <class T>
    T& Service() {
        auto it = services_.find(typeid(T));
        if (it != services_.end()) return *static_cast<T*>(it->second.get());
        auto holder = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
        T& ref = *static_cast<T*>(holder.get());
        services_.emplace(typeid(T), holder);
        serviceOrder_.push_back(holder);
        return ref;
    }
    template <class T>
    T* FindService() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    // Adds work at a point of the frame; returns a token for RemovePhaseHook. PhysicsWorld hooks run
    // once per fixed step with the fixed step length; the others once a frame with the frame length.
    int AddPhaseHook(Phase phase, std::function<void(float)> hook);
    void RemovePhaseHook(int token);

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

    // Called by objects and behaviours; not for game code.
    void OnBehaviourEnabled(Behaviour& b);
    void OnBehaviourDisabled(Behaviour& b);
    void WakeHierarchy(SceneObject& root);
    void DeactivateHierarchy(SceneObject& root);
    void AddTimer(Behaviour& owner, InvokeKey key, float delay, float period, std::function<void()> fn);
    void CancelTimers(const Behaviour& owner, const InvokeKey* key);
    bool IsInvoking(const Behaviour& owner, const InvokeKey* key) const;
    RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(const Behaviour& owner, RoutineHandle handle);
    void StopRoutines(const Behaviour& owner);
    // Runs `fn`, logging (not rethrowing) an exception with the object's name.
    template <class F>
    void Guard(const char* callback, const Component& c, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogCallbackException(callback, c, e.what());
        } catch (...) {
            LogCallbackException(callback, c, nullptr);
        }
    }
    static void LogCallbackException(const char* callback, const Component& c, const char* what);

    // Raised when the app is paused or resumed (true = paused) and when it gains or loses focus.
    Event<bool> onPause;
    Event<bool> onFocus;

private:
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

    void runStarts();
    void runFixedSteps();
    void runTimers();
    void resumeRoutines(RoutineWait::Kind kind);
    void runPhase(Phase phase, float dt);
    void carryOutDestroys(bool endOfFrame);
    void destroyNow(Object& object);
    void destroyObjectTree(SceneObject& object);
    void destroyComponent(Component& c);
    void compact();
    template <class F>
    void forEachActive(F&& f);

    RuntimeOptions options_;
    TimeState time_;
    double fixedAccumulator_ = 0;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* activeScene_ = nullptr;
    std::vector<std::unique_ptr<Scene>> activeScenes_;  // the loaded scene (one at a time)

    std::vector<Behaviour*> active_;
    bool activeDirty_ = false;
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<std::shared_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<RoutineRunner>> routines_;
    int nextRoutineId_ = 1;
    std::vector<PendingDestroy> destroys_;
    struct Hook {
        int token;
        std::function<void(float)> fn;
    };
    std::vector<Hook> hooks_[static_cast<int>(Phase::COUNT)];
    int nextHookToken_ = 1;

    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::shared_ptr<void>> serviceOrder_;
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
