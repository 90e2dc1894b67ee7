#pragma once
#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Scene.h"

namespace engine {

class Runtime;

// Reports the worker-thread preparation's progress (0..1) of a scene being loaded.
using PrepareProgress = std::function<void(float)>;

struct SceneDefinition {
    std::string name;
    // Builds the scene's objects on the main thread; `scene.prepared()` holds what prepare returned.
    std::function<void(Scene& scene)> build;
    // Optional heavy work (terrain, navigation bake) run on a worker thread before the build.
    std::function<std::any(const PrepareProgress&)> prepare;
};

// An asynchronous scene load. progress runs 0..0.9 with the preparation, holds at 0.9 while activation
// is not allowed, and reaches 1 with isDone once the scene is built.
//
// A preparation on the worker thread shows nothing in the frame that started it (progress 0, never
// activated then): whether the thread got anywhere by then is the machine's timing, which must not
// decide what the game sees. From the next frame on it shows the thread's progress; unpaced runs wait
// for the thread before each frame, so they see it done and repeat exactly.
class AsyncLoad {
public:
    float progress() const;
    bool isDone() const { return done_.load(); }
    // False for a load that could not start (unknown scene).
    bool ok() const { return ok_; }
    bool allowActivation = true;
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneManager;
    std::string name_;
    std::atomic<float> progress_{0};
    std::atomic<bool> prepared_{false};
    std::atomic<bool> done_{false};
    bool ok_ = true;
    // The frame that started a worker-thread preparation, or -1 without one.
    long long workerFrame_ = -1;
    // True when the preparation may be seen this frame (see above).
    bool visible() const;
    std::any result_;
    std::thread worker_;
};

// The registered scenes and the loading of them, for one runtime.
class SceneManager {
public:
    explicit SceneManager(Runtime& runtime) : runtime_(runtime) {}
    ~SceneManager();

    // Replaces all loaded scenes (but kept objects) at the end of the frame; false (logged) when the
    // name is not registered.
    bool Load(const std::string& name);
    // Starts an asynchronous load; an unknown name is logged and gives a load that is done and not ok.
    std::shared_ptr<AsyncLoad> LoadAsync(const std::string& name);
    const std::string& ActiveSceneName() const;
    bool busy() const { return pendingSync_.has_value() || !async_.empty(); }
    // True while an asynchronous load is still preparing on its worker thread.
    bool preparing() const;
    // The scene whose build function is running, or nullptr.
    Scene* buildingScene() const { return building_; }

    // Each scene whose build function threw this session, with what it threw ("Game: ..."), for the
    // app to report; the scene stays loaded with whatever was built.
    const std::vector<std::string>& buildFailures() const { return buildFailures_; }

    // Raised after a scene was built and woken, with its name.
    Event<const std::string&> sceneLoaded;

    // Called by the runtime at the end of each frame.
    void EndOfFrame();

private:
    void activate(const SceneDefinition& def, std::any prepared);
    Runtime& runtime_;
    std::optional<std::string> pendingSync_;
    std::vector<std::shared_ptr<AsyncLoad>> async_;
    std::string activeName_;
    Scene* building_ = nullptr;
    std::vector<std::string> buildFailures_;
};

// The registry of scene definitions, shared by all runtimes; build order is registration order.
class Scenes {
public:
    static void Register(SceneDefinition definition);
    static const SceneDefinition* Find(std::string_view name);
    static std::vector<std::string> Names();
    static void Clear();

    // Shortcuts on the current runtime's scene manager.
    static bool Load(const std::string& name);
    static std::shared_ptr<AsyncLoad> LoadAsync(const std::string& name);
    static const std::string& ActiveSceneName();
};

}  // namespace engine
