/*
 * Implements what renderers share: registration with the render system, material slots and the
 * world box. Awake registers the renderer, and OnDestroy or the destructor takes it out again.
 * Slots refer to shared materials until a caller asks for its own copy, which then replaces the
 * shared one in that slot. The mesh and sprite renderers each build a local box and pass it
 * through TransformBounds.
 */
#include "engine/render/Renderer.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace engine {

Renderer::~Renderer() { unregister(); }

void Renderer::Awake() {
    RenderSystem::Get().AddRenderer(*this);
    registered_ = true;
}

void Renderer::OnDestroy() { unregister(); }

void Renderer::unregister() {
    // OnDestroy and the destructor both come here, so the flag makes the second call do nothing.
    // Find is used below because teardown must not create a render system.
    if (!registered_) return;
    registered_ = false;
    if (RenderSystem* rs = RenderSystem::Find()) rs->RemoveRenderer(*this);
}

Material* Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front().get(); }

void Renderer::setSharedMaterial(Material* material) {
    if (materials_.empty()) materials_.emplace_back(material);
    else materials_.front() = Ref<Material>(material);
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> out;
    out.reserve(materials_.size());
    for (auto& m : materials_) out.push_back(m.get());
    return out;
}

void Renderer::setSharedMaterials(const std::vector<Material*>& materials) {
    materials_.clear();
    for (Material* m : materials) materials_.emplace_back(m);
}

// The slot must exist; callers check that. A slot already holding one of this renderer's copies
// returns it unchanged, so repeated calls don't clone again. Two slots sharing one material end up
// with separate copies, as only the asked slot is redirected.
Material* Renderer::instanceAt(std::size_t slot) {
    Material* shared = materials_[slot].get();
    if (!shared) return nullptr;
    for (auto& own : instances_)
        if (own.get() == shared) return shared;
    instances_.push_back(shared->Clone(shared->name() + " (Instance)"));
    materials_[slot] = Ref<Material>(instances_.back().get());
    return instances_.back().get();
}

Material* Renderer::material() { return materials_.empty() ? nullptr : instanceAt(0); }

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    for (std::size_t i = 0; i < materials_.size(); ++i) out.push_back(instanceAt(i));
    return out;
}

Bounds Renderer::TransformBounds(const Bounds& local, const Transform& t) {
    // The world placement read once (transforms compose without shear), then the box's centre moved
    // and its extents spread over the turned axes: the same box as its eight corners, for one walk up
    // the parents instead of eight (the visibility pass asks this of every renderer every frame).
    const Vector3 p = t.position(), s = t.lossyScale();
    const Quaternion q = t.rotation();
    const Vector3 e = Vector3::Scale(local.extents, s);
    // Absolute values keep the extents positive under any turn or mirrored scale. Extents (1, 2,
    // 3) turned 90 degrees about z give axes (0, 1, 0), (-2, 0, 0) and (0, 0, 3), so the spread is
    // (2, 1, 3).
    const Vector3 ax = q * Vector3{e.x, 0, 0}, ay = q * Vector3{0, e.y, 0}, az = q * Vector3{0, 0, e.z};
    auto spread = [](float a, float b, float c) { return std::fabs(a) + std::fabs(b) + std::fabs(c); };
    return {p + q * Vector3::Scale(local.center, s),
            {spread(ax.x, ay.x, az.x), spread(ax.y, ay.y, az.y), spread(ax.z, ay.z, az.z)}};
}

Bounds MeshRenderer::bounds() const {
    auto* filter = sceneObject().GetComponent<MeshFilter>();
    Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
    return TransformBounds(mesh ? mesh->bounds() : Bounds{}, transform());
}

Sprite* SpriteRenderer::sprite() const { return sprite_.get(); }
void SpriteRenderer::setSprite(Sprite* sprite) { sprite_ = Ref<Sprite>(sprite); }

Bounds SpriteRenderer::bounds() const {
    Sprite* s = sprite_.get();
    if (!s) return TransformBounds({}, transform());
    float w = s->width / kPixelsPerUnit, h = s->height / kPixelsPerUnit;
    // The pivot is a fraction of the sprite's size. A 200 x 100 sprite is 2 x 1 units; pivot (0,
    // 0) puts the centre at (1, 0.5), and pivot (0.5, 0.5) puts it on the object.
    Vector3 center{(0.5f - s->pivot.x) * w, (0.5f - s->pivot.y) * h, 0};
    return TransformBounds({center, {w * 0.5f, h * 0.5f, 0}}, transform());
}

}  // namespace engine
