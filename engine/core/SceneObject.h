#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class RootList;
class ObjectTemplate;

// A named node of a scene: transform, tag, layer, active flag, children and components. It owns its
// children and components; everything else refers to it through Ref.
class SceneObject : public Object {
public:
    // Creates an object: under `parent` when given, else as a root of the scene being built or of the
    // active scene. Its components wake as they are added (or when the scene build finishes).
    static SceneObject& Create(std::string name, SceneObject* parent = nullptr);
    ~SceneObject() override;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) {
        if (layer == layer_) return;
        layer_ = layer;
        transform_.touch();  // the physics world reads the layer with the pose
    }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and all its parents (kept up to date as flags and parents change, so the per-frame
    // passes read one flag instead of walking the parents).
    bool activeInHierarchy() const { return activeInTree_; }
    // Switches the object on or off: behaviours below it get their enable or disable callbacks; turning
    // it off stops their routines.
    void SetActive(bool active);

    // Adds a component; when the object is live and active the component is created (Awake, then
    // OnEnable for behaviours) before this returns.
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *component;
        static_cast<Component&>(ref).engineComponent_ = IsEngineComponent<T>();
        static_cast<Component&>(ref).kind_ = KindOf<T>();
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            static_cast<Behaviour&>(ref).callbacks_ = Behaviour::CallbacksOf<T>();
            static_cast<Behaviour&>(ref).physicsCallbacks_ = Behaviour::PhysicsCallbacksOf<T>();
        }
        attach(std::move(component));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        if constexpr (OwnsKind<T>()) {
            for (auto& c : components_)
                if (c->kind_ == T::kComponentKind && !c->destroyRequested()) return static_cast<T*>(c.get());
        } else {
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) return t;
        }
        return nullptr;
    }
    template <class T>
    T& GetOrAddComponent() {
        if (auto* c = GetComponent<T>()) return *c;
        return AddComponent<T>();
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        if constexpr (OwnsKind<T>()) {
            for (auto& c : components_)
                if (c->kind_ == T::kComponentKind && !c->destroyRequested()) out.push_back(static_cast<T*>(c.get()));
        } else {
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
        }
        return out;
    }
    // Self first, then children depth-first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // Self first, then up the parent chain.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    SceneObject* parent() const { return parent_; }
    SceneObject& root();
    // Moves this object under `parent` (nullptr: a root of its scene), keeping its world placement
    // unless asked not to.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    // Moves the object to the end of its parent's children (the UI draws it over its siblings); a
    // root stays where it is.
    void SetAsLastSibling();
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject& child(int index) const { return *children_.at(static_cast<std::size_t>(index)); }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // A descendant by slash-separated path ("Board/Icon"), or nullptr.
    SceneObject* FindChild(std::string_view path) const;
    bool IsChildOf(const SceneObject& ancestor) const;

    Scene* scene() const;
    // Counts every change of parent anywhere; a cache of what lies above an object compares it.
    static std::uint64_t parentChanges();
    // Counts the objects taken out from anywhere below this one (destroyed or moved elsewhere): while
    // it stays the same, every object that was below it then still exists. A cache of pointers to
    // objects below it (an animator's bones) compares it instead of checking each one.
    std::uint64_t removalsBelow() const { return removalsBelow_; }
    // In a loaded scene (not a dormant template instance).
    bool live() const { return live_; }
    // The template this object was instantiated from (for dormant template instances: their source).
    const ObjectTemplate* sourceTemplate() const { return template_; }

private:
    friend class Runtime;
    friend class RootList;
    friend class Transform;
    friend class ObjectTemplate;
    explicit SceneObject(std::string name);
    // Counts a change of parent and tells the components below (self included) that carry a kind.
    void noticeNewParent();
    // Tells the components with a kind on `object` and below it that what lies above them changed.
    static void tellAncestryChanged(SceneObject& object, const Component* except);
    void attach(std::unique_ptr<Component> component);
    // Works out activeInHierarchy again for this object and, where it changed, for those below it.
    void refreshActiveInTree();
    std::unique_ptr<SceneObject> detach(SceneObject& child);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& child : children_) child->collectInChildren<T>(out, includeInactive);
    }

    Transform transform_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInTree_ = true;  // activeSelf_ here and up every parent
    std::uint64_t removalsBelow_ = 0;
    bool live_ = false;
    bool keepAcrossLoads_ = false;
    SceneObject* parent_ = nullptr;
    RootList* rootList_ = nullptr;  // roots only; children ask their root
    const ObjectTemplate* template_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
