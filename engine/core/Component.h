#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

class Behaviour;
class SceneObject;
class Transform;

// The engine classes that per-frame paths look up on every object they pass (the UI pass, the pointer
// hit test, layouts, the physics step finding a collider's body) carry a kind, so that finding one is a compare rather than a cast. A class takes
// one with `static constexpr ComponentKind kComponentKind = ComponentKind::Its; using ComponentKindOwner
// = ItsOwnName;`; classes derived from it (an Image from a Graphic) carry the same kind.
enum class ComponentKind : std::uint8_t { None, Canvas, UiRect, Graphic, CanvasGroup, LayoutGroup, Collider, Rigidbody };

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
    // The kind this component carries (None for most classes).
    ComponentKind kind() const { return kind_; }

    // Components come from pools by size (ComponentPool.cpp), so behaviours made one after another lie
    // next to each other and the frame loop walks memory in order.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

protected:
    // Components that carry a kind are told when the chain of objects above theirs changed: their
    // object or one above it moved to another parent, or a component of a kind was added above (a
    // canvas keeps its root answer until then).
    virtual void OnAncestryChanged() {}

private:
    friend class SceneObject;
    friend class Runtime;
    friend class Behaviour;
    SceneObject* owner_ = nullptr;
    Behaviour* behaviour_ = nullptr;  // this, when it is a behaviour
    bool awoken_ = false;
    bool engineComponent_ = false;
    ComponentKind kind_ = ComponentKind::None;
};

// T is an engine component when T itself (not only a base of it) carries the marker.
template <class T>
constexpr bool IsEngineComponent() {
    if constexpr (requires { typename T::EngineComponent; })
        return std::is_same_v<typename T::EngineComponent, T>;
    else
        return false;
}

// The kind components of class T carry (None when T takes none).
template <class T>
constexpr ComponentKind KindOf() {
    if constexpr (requires { T::kComponentKind; }) return T::kComponentKind;
    else return ComponentKind::None;
}

// True when T is the very class that names its kind, so that every component of that kind is a T and
// a lookup of T may test the kind instead of casting.
template <class T>
constexpr bool OwnsKind() {
    if constexpr (requires { typename T::ComponentKindOwner; })
        return std::is_same_v<typename T::ComponentKindOwner, T>;
    else
        return false;
}

}  // namespace engine
