// The composition root: where a runtime is put together from the app config, the data folder, the
// shared random generator, the preference store and the scene manager, and the runtime's scene side
// (which roots go where). It sits above every other engine area; engine/core knows none of them.
#include <filesystem>

#include "engine/app/App.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/util/DataFolder.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"
#include "engine/util/Random.h"

namespace engine {

// The steps build on each other: contentDir gets its default before the config is read from it,
// and dataDir is settled before the folder is created and the preference store is opened inside
// it.
Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
    if (RuntimeInternal::current_) Log::Error("A second runtime was created while another one is current");
    // The newest runtime becomes the current one even after the error above, and the destructor
    // gives the slot up only if it still points to this object.
    RuntimeInternal::current_ = this;
    if (options_.contentDir.empty()) options_.contentDir = ANIMALGAME_CONTENT_DIR;
    App::LoadConfig(options_.contentDir.string());
    if (options_.dataDir.empty()) options_.dataDir = DataFolder::Path();
    else DataFolder::Set(options_.dataDir);
    // With an error_code a failure is logged instead of thrown and construction goes on; a folder
    // that already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    if (ec) Log::Error("Data folder '" + options_.dataDir.string() + "' could not be created: " + ec.message());
    time_.fixedDeltaTime = options_.fixedStep;
    Random::InitState(options_.seed);
    prefs_ = std::make_unique<PreferenceStore>(options_.dataDir / "prefs.sqlite");
    scenes_ = std::make_unique<SceneManager>(*this);
    // Held apart from activeScenes_, which a scene change empties, so its roots survive the
    // change.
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
    // Destroying the manager joins preparation threads that are still running, so none of them
    // runs on into the teardown of the services.
    scenes_.reset();
    // Services go in reverse of serviceOrder_: A, B, C are destroyed as C, B, A. Each slot is
    // nulled before its destroy call, so services_ no longer offers a service that is being torn
    // down.
    while (!serviceOrder_.empty()) {
        ServiceHolder holder = serviceOrder_.back();
        serviceOrder_.pop_back();
        void* service = services_[holder.slot];
        services_[holder.slot] = nullptr;
        holder.destroy(service);
    }
    activeScenes_.clear();
    persistent_.reset();
    if (RuntimeInternal::current_ == this) RuntimeInternal::current_ = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Scenes and their roots

RootList& Runtime::targetRoots() { return targetScene(); }

bool Runtime::isBuilding(const RootList& roots) const { return &roots == scenes_->buildingScene(); }

void Runtime::endOfFrameScenes() { scenes_->EndOfFrame(); }

Scene& Runtime::targetScene() {
    if (Scene* building = scenes_->buildingScene()) return *building;
    return *activeScene_;
}

void Runtime::KeepAcrossLoads(SceneObject& object) {
    // Only roots decide; for a child this does nothing.
    if (object.parent_ || object.keepAcrossLoads_) return;
    object.keepAcrossLoads_ = true;
    RootList* from = object.rootList_;
    if (!from || from == persistent_.get()) return;
    // The move changes the owning list, not the object's address, so references to it stay valid.
    if (auto owned = from->take(object)) persistent_->add(std::move(owned));
}

std::vector<SceneObject*> Runtime::AllRoots() const {
    std::vector<SceneObject*> out;
    for (auto& r : persistent_->roots_) out.push_back(r.get());
    for (auto& s : activeScenes_)
        for (auto& r : s->roots_) out.push_back(r.get());
    return out;
}

// Attaches and places the dormant copy before waking it, so its creation callbacks see the parent,
// position and rotation that were asked for.
SceneObject& Runtime::Instantiate(const ObjectTemplate& source, SceneObject* parent, std::optional<Vector3> position,
                                  std::optional<Quaternion> rotation) {
    std::unique_ptr<SceneObject> owned = source.BuildDormant();
    SceneObject& obj = *owned;
    obj.setName(source.name() + "(Clone)");
    bool live;
    if (parent) {
        obj.parent_ = parent;
        parent->children_.push_back(std::move(owned));
        obj.refreshActiveInTree();
        obj.noticeNewParent();
        live = parent->live_;
    } else {
        Scene& scene = targetScene();
        scene.add(std::move(owned));
        // A root added while its scene is building stays dormant here; SceneManager::activate
        // wakes it together with the others once the build ends.
        live = &scene != scenes_->buildingScene();
    }
    if (position) obj.transform_.setPosition(*position);
    if (rotation) obj.transform_.setRotation(*rotation);
    if (live) WakeHierarchy(obj);
    return obj;
}

}  // namespace engine
