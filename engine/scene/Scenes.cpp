/*
 * Keeps a mutex-guarded list of scene definitions and carries out the scene changes that a runtime
 * asks for. A request leaves the loaded scenes alone: a synchronous load stores a name, and an
 * asynchronous one starts a worker thread if the definition has a prepare step. EndOfFrame then
 * passes at most one request to activate, which destroys the old roots, builds the new scene
 * dormant and wakes it. The worker reports through the atomics progress_ and prepared_, and its
 * result is read only after the thread is joined.
 */
#include "engine/scene/Scenes.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/core/Time.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
struct Registry {
    std::mutex mutex;
    std::vector<SceneDefinition> scenes;
};
Registry& R() {
    static Registry r;
    return r;
}
const std::string kEmpty;
}  // namespace

void Scenes::Register(SceneDefinition definition) {
    std::lock_guard lock(R().mutex);
    for (auto& s : R().scenes)
        if (s.name == definition.name) {
            s = std::move(definition);
            return;
        }
    R().scenes.push_back(std::move(definition));
}

// The pointer leads into the registry's vector and outlives the lock. A Register that adds a
// scene, or a Clear, can invalidate it, so look the name up again rather than keep the pointer.
const SceneDefinition* Scenes::Find(std::string_view name) {
    std::lock_guard lock(R().mutex);
    for (auto& s : R().scenes)
        if (s.name == name) return &s;
    return nullptr;
}

std::vector<std::string> Scenes::Names() {
    std::lock_guard lock(R().mutex);
    std::vector<std::string> out;
    for (auto& s : R().scenes) out.push_back(s.name);
    return out;
}

void Scenes::Clear() {
    std::lock_guard lock(R().mutex);
    R().scenes.clear();
}

bool Scenes::Load(const std::string& name) { return Runtime::Current().scenes().Load(name); }
std::shared_ptr<AsyncLoad> Scenes::LoadAsync(const std::string& name) {
    return Runtime::Current().scenes().LoadAsync(name);
}
const std::string& Scenes::ActiveSceneName() { return Runtime::Current().scenes().ActiveSceneName(); }

SceneManager::~SceneManager() {
    // A std::thread that is still joinable when destroyed ends the program, so this waits for each
    // preparation to finish.
    for (auto& load : async_)
        if (load->worker_.joinable()) load->worker_.join();
}

float AsyncLoad::progress() const { return visible() ? progress_.load() : 0.0f; }

bool AsyncLoad::visible() const { return workerFrame_ < 0 || Time::frameCount() != workerFrame_; }

bool SceneManager::Load(const std::string& name) {
    if (!Scenes::Find(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
        return false;
    }
    pendingSync_ = name;
    return true;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadAsync(const std::string& name) {
    auto load = std::make_shared<AsyncLoad>();
    load->name_ = name;
    const SceneDefinition* def = Scenes::Find(name);
    if (!def) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
        load->ok_ = false;
        load->done_ = true;
        return load;
    }
    if (def->prepare) {
        auto prepare = def->prepare;
        // The thread holds a plain pointer, so the load must stay in async_ until it is joined;
        // prepare is copied so that replacing the definition can't affect the running thread.
        AsyncLoad* raw = load.get();
        load->workerFrame_ = runtime_.time().frameCount;
        load->worker_ = std::thread([raw, prepare] {
            Guarded("preparing the scene", raw->name_, [&] {
                // Scaled to leave the last tenth for activation: 0.5 becomes 0.45, and 1.5 is
                // clamped to 1 and becomes 0.9.
                raw->result_ = prepare([raw](float p) { raw->progress_.store(std::clamp(p, 0.0f, 1.0f) * 0.9f); });
            });
            raw->progress_.store(0.9f);
            // Set last, after result_ is written, because EndOfFrame takes it as the sign to join
            // and use the result.
            raw->prepared_.store(true);
        });
        if (runtime_.options().waitForScenePreparation) load->worker_.join();
    } else {
        load->progress_.store(0.9f);
        load->prepared_.store(true);
    }
    async_.push_back(load);
    return load;
}

bool SceneManager::preparing() const {
    for (auto& load : async_)
        if (!load->prepared_.load()) return true;
    return false;
}

const std::string& SceneManager::ActiveSceneName() const { return activeName_; }

void SceneManager::EndOfFrame() {
    if (pendingSync_) {
        std::string name = *pendingSync_;
        // Cleared before activate so that a Load called from the build function stays queued for
        // the next EndOfFrame.
        pendingSync_.reset();
        if (const SceneDefinition* def = Scenes::Find(name)) {
            // A synchronous load wins over asynchronous ones still preparing; they are dropped.
            for (auto& load : async_) {
                if (load->worker_.joinable()) load->worker_.join();
                load->done_ = true;
            }
            async_.clear();
            activate(*def, {});
        }
        return;
    }
    for (std::size_t i = 0; i < async_.size(); ++i) {
        auto load = async_[i];
        // A held load doesn't block later ones: if the first has allowActivation false and the
        // second is ready, the second activates.
        if (!load->visible() || !load->prepared_.load() || !load->allowActivation) continue;
        if (load->worker_.joinable()) load->worker_.join();
        // Removed before activate, since code run there may add loads to async_; the local
        // shared_ptr keeps this one alive.
        async_.erase(async_.begin() + static_cast<std::ptrdiff_t>(i));
        if (const SceneDefinition* def = Scenes::Find(load->name_)) activate(*def, std::move(load->result_));
        load->progress_.store(1.0f);
        load->done_.store(true);
        break;  // one scene change per frame
    }
}

void SceneManager::activate(const SceneDefinition& def, std::any prepared) {
    Runtime& rt = runtime_;
    // Everything but the kept objects goes.
    for (auto& scene : rt.activeScenes_)
        while (!scene->roots_.empty()) rt.destroyNow(*scene->roots_.back());
    rt.activeScenes_.clear();
    rt.activeScenes_.push_back(std::make_unique<Scene>(def.name));
    Scene& scene = *rt.activeScenes_.back();
    scene.prepared_ = std::move(prepared);
    rt.activeScene_ = &scene;
    activeName_ = def.name;
    building_ = &scene;
    // The app's summary names a scene that failed to build, with what it threw.
    std::string thrown;
    if (def.build && !Guarded("building the scene", def.name, [&] {
            try {
                def.build(scene);
            } catch (const std::exception& e) {
                thrown = e.what();
                // Rethrown so that Guarded still sees the failure and returns false. Something not
                // derived from std::exception leaves thrown empty, and only the scene's name is
                // recorded.
                throw;
            }
        }))
        buildFailures_.push_back(thrown.empty() ? def.name : def.name + ": " + thrown);
    building_ = nullptr;
    // Objects wake only once the whole scene exists, so creation callbacks can find each other.
    // Snapshot first: a creation callback may move its root to the kept objects or destroy it.
    std::vector<Ref<SceneObject>> roots;
    for (auto& r : scene.roots_) roots.emplace_back(r.get());
    // Roots that the build moved to the kept objects are no longer in scene.roots_ but are still
    // dormant, so they are collected here.
    for (auto& r : rt.persistent_->roots_)
        if (!r->live()) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (r) RuntimeInternal::WakeHierarchy(rt, *r);
    sceneLoaded.Invoke(def.name);
}

}  // namespace engine
