/*
 * Keeps the scene tree: a parent owns its children through unique_ptr, and a RootList owns the
 * roots. Creating, moving and switching objects edits these links, recomputes the cached active
 * flags down the branch, and then asks Runtime to wake or deactivate the branch where its
 * effective state changed. A move runs in a fixed order: read the world pose, take ownership out,
 * put it in the new place, announce the change, restore the pose.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
// One count shared by all scenes, so a move in one scene also changes it for caches about another.
std::uint64_t g_parentChanges = 0;
}  // namespace

RootList::RootList(Scene* scene) : scene_(scene) {}
RootList::~RootList() = default;

void RootList::add(std::unique_ptr<SceneObject> root) {
    root->rootList_ = this;
    roots_.push_back(std::move(root));
}

std::unique_ptr<SceneObject> RootList::take(SceneObject& root) {
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) {
        if (it->get() != &root) continue;
        auto owned = std::move(*it);
        // A reverse iterator's base() points one past its element, so the base of the next one is
        // the element itself: in [A, B, C] with C found, it points at C.
        roots_.erase(std::next(it).base());
        owned->rootList_ = nullptr;
        return owned;
    }
    return nullptr;
}

std::uint64_t SceneObject::parentChanges() { return g_parentChanges; }
// Only this transform's stamp is raised; those below notice the move because chainChangeStamp
// takes the largest stamp up their chain.
void SceneObject::noticeNewParent() {
    ++g_parentChanges;
    transform_.touch();
    tellAncestryChanged(*this, nullptr);
}

void SceneObject::tellAncestryChanged(SceneObject& object, const Component* except) {
    for (auto& c : object.components_)
        if (c->kind_ != ComponentKind::None && c.get() != except) c->OnAncestryChanged();
    for (auto& child : object.children_) tellAncestryChanged(*child, nullptr);
}

SceneObject::SceneObject(std::string name) : Object(std::move(name)), transform_(*this) {}

// The explicit order matters: members are destroyed in reverse order of declaration, which would
// end components_ before children_.
SceneObject::~SceneObject() {
    // Children first, then components, so nothing outlives what it belongs to.
    children_.clear();
    components_.clear();
}

SceneObject& SceneObject::Create(std::string name, SceneObject* parent) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject& obj = *owned;
    Runtime& rt = Runtime::Current();
    if (parent) {
        obj.parent_ = parent;
        parent->children_.push_back(std::move(owned));
        // A new object starts with its cached flag true, so under an inactive parent this must
        // clear it before any waking.
        obj.refreshActiveInTree();
        if (parent->live_) rt.WakeHierarchy(obj);
    } else {
        RootList& roots = rt.targetRoots();
        roots.add(std::move(owned));
        // Roots of a list still being built are not woken here.
        if (!rt.isBuilding(roots)) rt.WakeHierarchy(obj);
    }
    return obj;
}

// Reads the parent's cached flag, so that one must be up to date first; the recursion therefore
// runs from the top down. A child with activeSelf_ true under a parent just switched off gets
// false.
void SceneObject::refreshActiveInTree() {
    const bool active = activeSelf_ && (!parent_ || parent_->activeInTree_);
    if (active == activeInTree_) return;  // nothing below can have changed either
    activeInTree_ = active;
    for (auto& child : children_) child->refreshActiveInTree();
}

void SceneObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    Runtime& rt = Runtime::Current();
    // Taken before the flag changes, since the callbacks depend on the transition. Under an
    // inactive parent the new flag is stored, but neither Runtime call follows.
    bool wasActive = live_ && activeInHierarchy();
    activeSelf_ = active;
    refreshActiveInTree();
    if (!live_) return;
    if (wasActive && !active) rt.DeactivateHierarchy(*this);
    else if (!wasActive && activeInHierarchy()) rt.WakeHierarchy(*this);
}

void SceneObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    // A canvas added here makes the canvases below it parts of its tree.
    if (c.kind_ == ComponentKind::Canvas) tellAncestryChanged(*this, &c);
    if (live_ && activeInHierarchy() && !destroyRequested()) Runtime::Current().WakeHierarchy(*this);
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

// Only a root knows its list, so the answer comes from the top of the chain; it is nullptr while
// that top object is in no list.
Scene* SceneObject::scene() const {
    const SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->rootList_ ? o->rootList_->scene() : nullptr;
}

std::unique_ptr<SceneObject> SceneObject::detach(SceneObject& child) {
    // From the newest child: emptying an object's children stays linear.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        if (it->get() != &child) continue;
        auto owned = std::move(*it);
        children_.erase(std::next(it).base());
        // Runs up to the root, so a pointer cache kept at any level above the child sees the
        // removal. The child's own count stays as it was, because its subtree leaves intact.
        for (SceneObject* o = this; o; o = o->parent_) ++o->removalsBelow_;
        owned->parent_ = nullptr;
        owned->refreshActiveInTree();
        return owned;
    }
    return nullptr;
}

void SceneObject::SetAsLastSibling() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    if (it == siblings.end() || std::next(it) == siblings.end()) return;
    // Shifts the later siblings down by one and keeps their order: moving B in [A, B, C, D] gives
    // [A, C, D, B]. Ownership never leaves the vector, so removalsBelow_ does not change.
    std::rotate(it, std::next(it), siblings.end());
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Walks up from the new parent, which also catches an object being made its own parent. A
    // cycle would make the parent walks endless.
    for (SceneObject* p = newParent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("Cannot make '" + name() + "' a child of its own descendant '" + newParent->name() + "'");
            return;
        }
    }
    Runtime& rt = Runtime::Current();
    bool wasActive = live_ && activeInHierarchy();
    // World values are derived from the parent chain, so they must be read before the object is
    // detached.
    Vector3 worldPos = transform_.position();
    Quaternion worldRot = transform_.rotation();
    Vector3 worldScale = transform_.lossyScale();

    std::unique_ptr<SceneObject> owned;
    // Looked up while still attached: once detached, this object is its own root and has no list,
    // and the old scene could not be found.
    RootList* oldRoots = root().rootList_;
    if (parent_) owned = parent_->detach(*this);
    else if (rootList_) owned = rootList_->take(*this);
    if (!owned) {
        Log::Error("'" + name() + "' is not owned by a scene or a parent and cannot be moved");
        return;
    }
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(std::move(owned));
        refreshActiveInTree();
    } else {
        (oldRoots ? *oldRoots : rt.targetRoots()).add(std::move(owned));
    }
    noticeNewParent();
    if (worldPositionStays) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
        Vector3 parentScale = parent_ ? parent_->transform_.lossyScale() : Vector3::one();
        // Divides per axis, so world scale 6 under a parent scale of 2 becomes local 3. A zero
        // parent scale keeps the world value instead of dividing by zero.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        transform_.setLocalScale({div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                                  div(worldScale.z, parentScale.z)});
    }
    // A move between two active places makes neither call below, so it does not restart the
    // branch.
    bool parentLive = parent_ ? parent_->live_ : true;
    bool nowActive = parentLive && activeInHierarchy();
    if (wasActive && !nowActive) rt.DeactivateHierarchy(*this);
    else if (!wasActive && nowActive) rt.WakeHierarchy(*this);
}

// Takes the first child matching each part and does not go back to try a later one of the same
// name. "Board/Icon" finds Board, drops six characters, then looks for Icon below it. An empty
// path returns this object.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& c : current->children_)
            if (c->name() == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

// An object counts as a child of itself.
bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

}  // namespace engine
