// The runtime's side of objects: destroys (marked at once, carried out at the end of the frame),
// instantiation shortcuts and the lookups over the loaded scenes.
#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/util/Log.h"

namespace engine {

// Tears objects down in two stages and answers lookups by walking the loaded roots. Destroy marks
// its target and queues it with its life token; Step later calls carryOutDestroys, which passes
// what is due to destroyNow for the disable and destroy callbacks and then the deletion. Disabling
// empties dispatch slots but leaves them in place, so compact has to follow at the end of the same
// Step. The free functions at the end work on the current runtime.
void Runtime::markForDestroy(Component& c) {
    c.markDestroyRequested();
    // Clearing only the ready bit keeps slots and indices where they are, so a dispatch loop
    // already running skips the behaviour at once. OnBehaviourDisabled empties the slot later.
    if (Behaviour* b = c.asBehaviour())
        for (int k = 0; k < Behaviour::kCallbackCount; ++k)
            if (b->dispatchIndex_[k] >= 0) dispatch_[k].slots[static_cast<std::size_t>(b->dispatchIndex_[k])].setReady(false);
}

void Runtime::markForDestroy(SceneObject& tree) {
    ForEachInTree(tree, [this](SceneObject& o) {
        o.markDestroyRequested();
        for (auto& c : o.components_) markForDestroy(*c);
    });
}

void Runtime::Destroy(Object& object, float delay) {
    if (object.destroyRequested()) return;
    // The due time is on the scaled clock. A delayed call queues without marking, so a sooner one
    // can still overtake it: Destroy(o, 5) at time 10 is due at 15, but Destroy(o) at 12 ends the
    // object that frame, and the older entry is then dropped by its dead token.
    destroys_.push_back({&object, object.lifeToken(), time_.time + std::max(0.0f, delay)});
    if (delay > 0) return;
    // From now on none of its behaviours receives callbacks but disable and destroy.
    if (auto* so = dynamic_cast<SceneObject*>(&object)) markForDestroy(*so);
    else if (auto* c = dynamic_cast<Component*>(&object)) markForDestroy(*c);
    else object.markDestroyRequested();
}

void Runtime::carryOutDestroys() {
    if (destroys_.empty()) return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& d : destroys_) {
        if (!d.token->alive) continue;
        (d.due <= time_.time + 1e-9 ? due : later).push_back(d);
    }
    // The list is replaced before any callback runs, so a Destroy made from OnDisable or OnDestroy
    // lands in the new list and waits for the next frame instead of changing the one being walked.
    destroys_ = std::move(later);
    // The token is tested again because an earlier entry may have deleted this object, such as a
    // parent queued ahead of its child.
    for (auto& d : due)
        if (d.token->alive) destroyNow(*d.object);
}

// The teardown finishes before this returns, so a scene object or component passed in must not be
// used afterwards.
void Runtime::DestroyImmediate(Object& object) { destroyNow(object); }

void Runtime::destroyComponent(Component& c) {
    SceneObject* owner = c.owner_;
    markForDestroy(c);
    if (auto* b = c.asBehaviour()) {
        StopRoutines(*b);
        OnBehaviourDisabled(*b);
        // Timers go after OnDisable has run, as that callback could still add one. Routines need
        // no second stop, since StartRoutine refuses an owner marked for destroy.
        CancelTimers(*b, nullptr);
    }
    if (c.awoken_) Guard("OnDestroy", c, [&] { c.OnDestroy(); });
    if (!owner) return;
    auto& list = owner->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            // Ownership is moved out first so that the component's destructor runs once the list
            // is whole again. The erase invalidates the iterator, so the loop has to end here.
            auto owned = std::move(*it);
            list.erase(it);
            break;
        }
}

void Runtime::destroyObjectTree(SceneObject& object) {
    // The whole tree is marked before the first callback, so each callback already sees its
    // relatives as going away. Nothing is freed here; destroyNow deletes the tree afterwards.
    markForDestroy(object);
    // Disable callbacks first (children after parents, as deactivation goes), then destroy callbacks.
    ForEachInTree(object, [&](SceneObject& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i)
            if (auto* b = o.components_[i]->asBehaviour()) {
                StopRoutines(*b);
                OnBehaviourDisabled(*b);
                CancelTimers(*b, nullptr);
            }
    });
    ForEachInTree(object, [&](SceneObject& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component* c = o.components_[i].get();
            // A component that never had Awake gets no OnDestroy, so the two stay paired.
            if (c->awoken_) Guard("OnDestroy", *c, [&] { c->OnDestroy(); });
        }
    });
}

void Runtime::destroyNow(Object& object) {
    auto* so = dynamic_cast<SceneObject*>(&object);
    if (!so) {
        if (auto* c = dynamic_cast<Component*>(&object)) destroyComponent(*c);
        return;
    }
    destroyObjectTree(*so);
    std::unique_ptr<SceneObject> owned;
    // A child is held by its parent and a root by its root list; either one gives up ownership
    // here.
    if (so->parent_) owned = so->parent_->detach(*so);
    else if (so->rootList_) owned = so->rootList_->take(*so);
    if (!owned) Log::Error("Destroyed object '" + so->name() + "' had no owner");
    // `owned` goes out of scope here: the hierarchy is deleted and every Ref to it reads as absent.
}

void Runtime::compact() {
    for (int c = 0; c < Behaviour::kCallbackCount; ++c) {
        auto& list = dispatch_[c];
        if (!list.holes) continue;
        // Slides live slots down in enable order and rewrites each behaviour's index to match: A,
        // hole, B, hole, C becomes A, B, C with indices 0, 1, 2. This must not run inside a
        // dispatch loop, which relies on fixed positions.
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.slots.size(); ++r) {
            DispatchSlot slot = list.slots[r];
            if (!slot.behaviour()) continue;
            slot.behaviour()->dispatchIndex_[c] = static_cast<int>(w);
            list.slots[w++] = slot;
        }
        list.slots.resize(w);
        list.holes = false;
    }
}

SceneObject& Instantiate(const ObjectTemplate& source, SceneObject* parent) {
    return Runtime::Current().Instantiate(source, parent, std::nullopt, std::nullopt);
}

SceneObject& Instantiate(const ObjectTemplate& source, Vector3 position, Quaternion rotation, SceneObject* parent) {
    return Runtime::Current().Instantiate(source, parent, position, rotation);
}

SceneObject* Instantiate(const SceneObject& original, SceneObject* parent) {
    if (!original.sourceTemplate()) {
        Log::Error("Cannot instantiate '" + original.name() + "': it was not made from a template");
        return nullptr;
    }
    // Only the template is passed on, so changes made to the original since its creation are not
    // copied.
    return &Runtime::Current().Instantiate(*original.sourceTemplate(), parent, std::nullopt, std::nullopt);
}

SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, SceneObject* parent) {
    if (!original.sourceTemplate()) {
        Log::Error("Cannot instantiate '" + original.name() + "': it was not made from a template");
        return nullptr;
    }
    return &Runtime::Current().Instantiate(*original.sourceTemplate(), parent, position, rotation);
}

namespace {
// Searches parents before children, and an inactive or marked object hides everything below it.
// With firstOnly, `out` must start empty, because a non-empty list is the signal to stop.
void collectTagged(SceneObject& o, std::string_view tag, std::vector<SceneObject*>& out, bool firstOnly) {
    if (!o.activeSelf() || o.destroyRequested()) return;
    if (o.CompareTag(tag)) {
        out.push_back(&o);
        if (firstOnly) return;
    }
    for (auto& c : o.children()) {
        collectTagged(*c, tag, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}
SceneObject* findByName(SceneObject& o, std::string_view name) {
    if (!o.activeSelf()) return nullptr;
    if (o.name() == name) return &o;
    for (auto& c : o.children())
        if (auto* f = findByName(*c, name)) return f;
    return nullptr;
}
}  // namespace

SceneObject* FindWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    for (auto* root : Runtime::Current().AllRoots()) {
        collectTagged(*root, tag, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    for (auto* root : Runtime::Current().AllRoots()) collectTagged(*root, tag, out, false);
    return out;
}

SceneObject* FindObject(std::string_view nameOrPath) {
    auto slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (auto* root : Runtime::Current().AllRoots())
            if (auto* f = findByName(*root, nameOrPath)) return f;
        return nullptr;
    }
    // "Canvas/Panel/Title" splits into the root name "Canvas" and the child path "Panel/Title". If
    // one root of that name lacks the path, the next root is still tried.
    std::string_view first = nameOrPath.substr(0, slash);
    for (auto* root : Runtime::Current().AllRoots())
        if (root->activeSelf() && root->name() == first)
            if (auto* f = root->FindChild(nameOrPath.substr(slash + 1)); f && f->activeInHierarchy()) return f;
    return nullptr;
}

}  // namespace engine
