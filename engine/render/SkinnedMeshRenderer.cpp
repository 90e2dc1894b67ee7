/*
 * Binds a skinned mesh to scene objects acting as bones, and derives skinning matrices and a world
 * box from their pose. BindBones finds existing objects and CreateBones makes them; both end in
 * setBones, whose slots line up with the mesh's bone indices. boneWorlds then feeds both
 * BoneMatrices and the posed box. That box is cached: MarkPosed flags it as stale and bounds()
 * rebuilds it when asked.
 */
#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
// Each parent's matrix goes on the left, so a point passes through the innermost local transform
// first and the topmost parent last.
Matrix4x4 localToWorld(const Transform& t) {
    Matrix4x4 m = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    for (Transform* p = t.parent(); p; p = p->parent())
        m = Matrix4x4::TRS(p->localPosition(), p->localRotation(), p->localScale()) * m;
    return m;
}

// Tests the transform itself before its children, so a match higher on a branch wins over one
// beneath it.
Transform* findByName(Transform& t, const std::string& name) {
    if (t.sceneObject().name() == name) return &t;
    for (int i = 0; i < t.childCount(); ++i)
        if (Transform* found = findByName(*t.GetChild(i), name)) return found;
    return nullptr;
}
}  // namespace

Mesh* SkinnedMeshRenderer::farMesh() const {
    Mesh* far = farMesh_.get();
    Mesh* mesh = mesh_.get();
    if (!far || !mesh || far == mesh) return nullptr;
    // The names are compared again only when either mesh pointer differs from the cached pair. The
    // setters of both meshes also reset the cache.
    if (farChecked_.mesh != mesh || farChecked_.far != far)
        farChecked_ = {mesh, far, far->boneCount() == mesh->boneCount() && far->boneNames() == mesh->boneNames()};
    return farChecked_.same ? far : nullptr;
}

std::vector<Transform*> SkinnedMeshRenderer::bones() const {
    std::vector<Transform*> out;
    out.reserve(bones_.size());
    for (auto& b : bones_) out.push_back(b ? &b->transform() : nullptr);
    return out;
}

void SkinnedMeshRenderer::setBones(const std::vector<Transform*>& bones) {
    bones_.clear();
    // An empty entry keeps its slot, so later bones don't shift to another bone's index.
    for (Transform* t : bones) bones_.emplace_back(t ? &t->sceneObject() : nullptr);
    // The old posed box belongs to the previous bones; bounds() uses the local box until the bones
    // are marked as posed again.
    posedValid_ = false;
}

Transform* SkinnedMeshRenderer::rootBone() const { return rootBone_ ? &rootBone_->transform() : nullptr; }
void SkinnedMeshRenderer::setRootBone(Transform* bone) {
    rootBone_ = Ref<SceneObject>(bone ? &bone->sceneObject() : nullptr);
    posedValid_ = false;
}

Bounds SkinnedMeshRenderer::localBounds() const {
    if (hasLocalBounds_) return localBounds_;
    if (Mesh* m = mesh_.get()) return m->bounds();
    return {};
}

void SkinnedMeshRenderer::boneWorlds(std::vector<Matrix4x4>& out) const {
    // Each bone from its parent's matrix once that is known (bones come parent first), so a skeleton
    // costs one matrix product per bone rather than a walk up the hierarchy per bone.
    static thread_local std::vector<std::pair<const Transform*, Matrix4x4>> known;
    // The buffer keeps its memory between calls on a thread, but its matrices are from an earlier
    // pose or another renderer, so they must go.
    known.clear();
    out.assign(bones_.size(), Matrix4x4{});
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        if (!bones_[i]) continue;
        const Transform& t = bones_[i]->transform();
        const Transform* parent = t.parent();
        const Matrix4x4 local = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
        Matrix4x4 world = local;
        if (parent) {
            // Searches from the newest entry back. k ends one past the match, so 0 means the
            // parent isn't known yet.
            std::size_t k = known.size();
            while (k > 0 && known[k - 1].first != parent) --k;
            if (k == 0) {
                // Reached for a parent that is not a bone handled so far, such as the object
                // holding the skeleton. Its full walk is done once and remembered for its other
                // children.
                known.emplace_back(parent, localToWorld(*parent));
                k = known.size();
            }
            world = known[k - 1].second * local;
        }
        known.emplace_back(&t, world);
        out[i] = world;
    }
}

void SkinnedMeshRenderer::updatePosedBounds() const {
    // Cleared before the early return too, so a renderer without a mesh, root or bones doesn't
    // retry on every bounds() call.
    posedDirty_ = false;
    Mesh* mesh = mesh_.get();
    Transform* root = rootBone();
    if (!mesh || !root || mesh->boneCount() == 0) {
        posedValid_ = false;
        return;
    }
    const auto& boxes = mesh->boneBounds();
    static thread_local std::vector<Matrix4x4> worlds;
    boneWorlds(worlds);
    Matrix4x4 rootWorld = localToWorld(*root);
    // The root need not be one of the bones; when it is, its matrix from the same pass is used.
    for (std::size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i] && &bones_[i]->transform() == root) rootWorld = worlds[i];
    const Matrix4x4 toRoot = rootWorld.inverse();
    // Each bone's box as a ball around the bone (its farthest corner from the bone), carried into the
    // root bone's space: one point per bone, a little looser than the boxes themselves.
    bool any = false;
    Bounds out;
    for (std::size_t i = 0; i < boxes.size() && i < worlds.size(); ++i) {
        // Empty slots have no pose, and bones that move no vertices would only widen the box.
        if (!bones_[i] || !mesh->boneMovesVertices(static_cast<int>(i))) continue;
        const Matrix4x4 m = toRoot * worlds[i];
        const Vector3 c = m.MultiplyPoint(boxes[i].center);
        const Vector3 e = boxes[i].extents;
        // The three columns are the bone's axes seen from the root, so their lengths are its
        // scale. The largest is taken as a ball has one radius: extents (3, 4, 0) have length 5,
        // and scales 1, 2, 1 make the radius 10.
        const float scale = std::max({Vector3{m.m[0], m.m[1], m.m[2]}.magnitude(), Vector3{m.m[4], m.m[5], m.m[6]}.magnitude(),
                                      Vector3{m.m[8], m.m[9], m.m[10]}.magnitude()});
        const float r = e.magnitude() * scale;
        const Bounds ball{c, {r, r, r}};
        // The first ball replaces the default box, which would otherwise pull the root's origin
        // into the result.
        if (!any) out = ball;
        else {
            out.Encapsulate(ball.min());
            out.Encapsulate(ball.max());
        }
        any = true;
    }
    // When no bone contributed, bounds() falls back to the local box.
    posedValid_ = any;
    posedBounds_ = out;
}

Bounds SkinnedMeshRenderer::bounds() const {
    // The refresh must come before posedValid_ is read, since it may change it either way.
    if (posedDirty_) updatePosedBounds();
    Transform* root = rootBone();
    if (posedValid_ && root) return TransformBounds(posedBounds_, *root);
    return TransformBounds(localBounds(), root ? *root : transform());
}

int SkinnedMeshRenderer::BindBones(Transform& searchRoot) {
    Mesh* mesh = mesh_.get();
    if (!mesh) return 0;
    std::vector<Transform*> found;
    int count = 0;
    for (const std::string& name : mesh->boneNames()) {
        Transform* t = findByName(searchRoot, name);
        if (!t) Log::Warning("Skinned renderer " + sceneObject().name() + ": bone \"" + name + "\" not found under " +
                             searchRoot.sceneObject().name());
        else ++count;
        // Missing names are pushed as null to keep slots aligned with the mesh's names and bind
        // poses.
        found.push_back(t);
    }
    setBones(found);
    // If the first bone wasn't found, the earlier root bone stays in place.
    if (!found.empty() && found.front()) setRootBone(found.front());
    return count;
}

void SkinnedMeshRenderer::CreateBones(Transform& parent) {
    Mesh* mesh = mesh_.get();
    if (!mesh || mesh->skeleton().empty()) return;
    std::vector<Transform*> made;
    for (const MeshBone& b : mesh->skeleton()) {
        // A bone's parent must come before it in the skeleton, as the index looks up objects
        // already made. Parents -1, 0, 1 build a chain of three; a negative index hangs the bone
        // directly under `parent`.
        Transform& under = b.parent >= 0 ? *made[static_cast<std::size_t>(b.parent)] : parent;
        auto& object = SceneObject::Create(b.name, &under.sceneObject());
        object.setLayer(parent.sceneObject().layer());
        object.transform().setLocalPosition(b.localPosition);
        object.transform().setLocalRotation(b.localRotation);
        object.transform().setLocalScale(b.localScale);
        made.push_back(&object.transform());
    }
    setBones(made);
    setRootBone(made.front());
}

void SkinnedMeshRenderer::BoneMatrices(std::vector<Matrix4x4>& out) const {
    Mesh* mesh = mesh_.get();
    const std::size_t n = mesh ? static_cast<std::size_t>(mesh->boneCount()) : 0;
    boneWorlds(out);
    // The result follows the mesh's bone count, not the bound slots: extra slots are cut, and
    // missing ones are added and filled below.
    out.resize(n, Matrix4x4{});
    // A bone that is missing (never bound, or destroyed) leaves its vertices where the mesh has them
    // on the renderer's own object.
    bool own = false;
    Matrix4x4 ownWorld;
    for (std::size_t i = 0; i < n; ++i) {
        if (i < bones_.size() && bones_[i]) {
            // The bind pose acts first, taking a vertex from mesh space to the bone's space; the
            // bone's world matrix then places it.
            out[i] = out[i] * mesh->bindposes()[i];
            continue;
        }
        // The walk up the parents is done at the first missing bone only, then reused for the
        // others.
        if (!own) ownWorld = localToWorld(transform());
        own = true;
        out[i] = ownWorld;
    }
}

}  // namespace engine
