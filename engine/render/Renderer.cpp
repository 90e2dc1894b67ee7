#include "engine/render/Renderer.h"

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
    Vector3 lo = local.min(), hi = local.max();
    Bounds out{t.TransformPoint(lo), {}};
    for (int i = 1; i < 8; ++i)
        out.Encapsulate(t.TransformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
    return out;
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
    Vector3 center{(0.5f - s->pivot.x) * w, (0.5f - s->pivot.y) * h, 0};
    return TransformBounds({center, {w * 0.5f, h * 0.5f, 0}}, transform());
}

}  // namespace engine
