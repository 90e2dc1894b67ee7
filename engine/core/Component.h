#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

class Behaviour;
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
    // The owning object's name (the component's own before it is attached), as errors name it.
    const std::string& ownerName() const;
    // The behaviour this component is, or nullptr: a flag read, not a cast.
    Behaviour* asBehaviour() const { return behaviour_; }
    // True for the engine's own components (renderers, colliders, bodies, animators, UI ...), false for
    // game scripts, including game classes derived from an engine component. An engine class marks
    // itself with `using EngineComponent = ItsOwnName;` (see IsEngineComponent).
    bool isEngineComponent() const { return engineComponent_; }

    // Components come from pools by size (ComponentPool.cpp), so behaviours made one after another lie
    // next to each other and the frame loop walks memory in order.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

private:
    friend class SceneObject;
    friend class Runtime;
    friend class Behaviour;
    SceneObject* owner_ = nullptr;
    Behaviour* behaviour_ = nullptr;  // this, when it is a behaviour
    bool awoken_ = false;
    bool engineComponent_ = false;
};

// T is an engine component when T itself (not only a base of it) carries the marker.
template <class T>
constexpr bool IsEngineComponent() {
    if constexpr (requires { typename T::EngineComponent; })
        return std::is_same_v<typename T::EngineComponent, T>;
    else
        return false;
}

}  // namespace engine
