#include <functional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
Matrix4x4 localToWorld(const Transform& t) {
    Matrix4x4 m = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    for (Transform* p = t.parent(); p; p = p->parent())
        m = Matrix4x4::TRS(p->localPosition(), p->localRotation(), p->localScale()) * m;
    return m;
}

Transform* findByName(Transform& t, const std::string& name) {
    if (t.sceneObject().name() == name) return &t;
    for (int i = 0; i < t.childCount(); ++i)
        if (Transform* found = findByName(*t.GetChild(i), name)) return found;
    return nullptr;
}
}  // namespace

std::vector<Transform*> SkinnedMeshRenderer::bones() const {
    std::vector<Transform*> out;
    out.reserve(bones_.size());
    for (auto& b : bones_) out.push_back(b ? &b->transform() : nullptr);
    return out;
}

void SkinnedMeshRenderer::setBones(const std::vector<Transform*>& bones) {
    bones_.clear();
    for (Transform* t : bones) bones_.emplace_back(t ? &t->sceneObject() : nullptr);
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

void SkinnedMeshRenderer::updatePosedBounds() const {
    posedDirty_ = false;
    Mesh* mesh = mesh_.get();
    Transform* root = rootBone();
    if (!mesh || !root || mesh->boneCount() == 0) {
        posedValid_ = false;
        return;
    }
    const auto& boxes = mesh->boneBounds();
    const Matrix4x4 toRoot = localToWorld(*root).inverse();
    bool any = false;
    Bounds out;
    for (std::size_t i = 0; i < boxes.size() && i < bones_.size(); ++i) {
        if (!bones_[i] || !mesh->boneMovesVertices(static_cast<int>(i))) continue;
        // The bone's box in the root bone's space: bone world matrix, then back into the root's.
        const Matrix4x4 m = toRoot * localToWorld(bones_[i]->transform());
        const Vector3 lo = boxes[i].min(), hi = boxes[i].max();
        for (int c = 0; c < 8; ++c) {
            const Vector3 p = m.MultiplyPoint({c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z});
            if (!any) out = Bounds{p, {}};
            else out.Encapsulate(p);
            any = true;
        }
    }
    posedValid_ = any;
    posedBounds_ = out;
}

Bounds SkinnedMeshRenderer::bounds() const {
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
        found.push_back(t);
    }
    setBones(found);
    if (!found.empty() && found.front()) setRootBone(found.front());
    return count;
}

void SkinnedMeshRenderer::CreateBones(Transform& parent) {
    Mesh* mesh = mesh_.get();
    if (!mesh || mesh->skeleton().empty()) return;
    std::vector<Transform*> made;
    for (const MeshBone& b : mesh->skeleton()) {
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
    out.assign(n, Matrix4x4{});
    // World matrices bone by bone, reusing the parent's when the parent is a bone met earlier.
    std::vector<const Transform*> seen;
    std::vector<Matrix4x4> worlds;
    seen.reserve(n);
    worlds.reserve(n);
    for (std::size_t i = 0; i < n && i < bones_.size(); ++i) {
        if (!bones_[i]) continue;
        const Transform& t = bones_[i]->transform();
        const Transform* parent = t.parent();
        Matrix4x4 world;
        std::size_t k = seen.size();
        while (k > 0 && seen[k - 1] != parent) --k;
        const Matrix4x4 local = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
        world = k > 0 && parent ? worlds[k - 1] * local : localToWorld(t);
        seen.push_back(&t);
        worlds.push_back(world);
        out[i] = world * mesh->bindposes()[i];
    }
}

}  // namespace engine
