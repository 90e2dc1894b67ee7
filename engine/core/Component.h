#pragma once
#include <string>

#include "engine/core/Object.h"

namespace engine {

class SceneObject;
class Transform;

// Something attached to one scene object. Plain components have a creation and a destroy callback;
// behaviours (Behaviour.h) add enabling and the per-frame callbacks.
class Component : public Object {
public:
    Component();
    ~Component() override;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Creation: runs once, when the owning object is first active in a live scene.
    virtual void Awake() {}
    // Runs once just before the component is deleted (after its disable callback).
    virtual void OnDestroy() {}

    bool awoken() const { return awoken_; }

private:
    friend class SceneObject;
    friend class Runtime;
    SceneObject* owner_ = nullptr;
    bool awoken_ = false;
};

}  // namespace engine
