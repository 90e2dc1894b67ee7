#pragma once
#include <memory>
#include <vector>

namespace engine {

class Scene;
class SceneObject;

// The root objects a scene owns, in creation order. Scenes (engine/scene/Scene.h) are root lists; the
// object model in core only ever needs the list, never the rest of the scene.
class RootList {
public:
    explicit RootList(Scene* scene);
    ~RootList();
    RootList(const RootList&) = delete;
    RootList& operator=(const RootList&) = delete;

    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // The scene this list belongs to.
    Scene* scene() const { return scene_; }

private:
    friend class Runtime;
    friend class SceneObject;
    friend class SceneManager;
    void add(std::unique_ptr<SceneObject> root);
    // Removes a root and hands it back (nullptr when it is not in this list). Searches from the newest
    // root, the one teardown and scene changes remove, so emptying a list is linear.
    std::unique_ptr<SceneObject> take(SceneObject& root);

    Scene* scene_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
