#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
template <class T>
void removeFrom(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return r.get() == &item || r.expired(); });
}
}  // namespace

RenderSystem::RenderSystem() : runtime_(Runtime::Current()) {
    visibilityHook_ = RuntimeInternal::AddPhaseHook(runtime_, Phase::Visibility, [this](float) { UpdateVisibility(); });
    particleHook_ = RuntimeInternal::AddPhaseHook(runtime_, Phase::Animate, [this](float dt) { SimulateParticles(dt); });
}

RenderSystem::~RenderSystem() {
    RuntimeInternal::RemovePhaseHook(runtime_, visibilityHook_);
    RuntimeInternal::RemovePhaseHook(runtime_, particleHook_);
}

RenderSystem& RenderSystem::Get() { return Runtime::Current().Service<RenderSystem>(); }

RenderSystem* RenderSystem::Find() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->FindService<RenderSystem>() : nullptr;
}

void RenderSystem::AddCamera(Camera& camera) {
    removeFrom(cameras_, camera);
    cameras_.emplace_back(&camera);
}
void RenderSystem::RemoveCamera(Camera& camera) { removeFrom(cameras_, camera); }

std::vector<Camera*> RenderSystem::cameras() const {
    std::vector<Camera*> out;
    for (auto& ref : cameras_)
        if (Camera* c = ref.get(); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

void RenderSystem::AddRenderer(Renderer& renderer) {
    removeFrom(renderers_, renderer);
    renderers_.emplace_back(&renderer);
}
void RenderSystem::RemoveRenderer(Renderer& renderer) { removeFrom(renderers_, renderer); }

void RenderSystem::AddParticleSystem(ParticleSystem& system) {
    removeFrom(particles_, system);
    particles_.emplace_back(&system);
}
void RenderSystem::RemoveParticleSystem(ParticleSystem& system) { removeFrom(particles_, system); }

void RenderSystem::UpdateVisibility() {
    std::vector<std::array<Plane, 6>> frusta;
    for (Camera* c : cameras()) frusta.push_back(c->CalculateFrustumPlanes());

    // Callbacks may create or destroy renderers and cameras: walk a copy and re-check each entry.
    auto snapshot = renderers_;
    for (auto& ref : snapshot) {
        Renderer* r = ref.get();
        if (!r) continue;
        bool visible = false;
        if (r->isActiveAndEnabled()) {
            Bounds b = r->bounds();
            visible = std::any_of(frusta.begin(), frusta.end(), [&](auto& f) { return TestPlanesAABB(f, b); });
        }
        if (visible == r->visible_) continue;
        r->visible_ = visible;

        std::vector<Ref<Behaviour>> targets;
        for (auto& c : r->sceneObject().components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) targets.emplace_back(b);
        for (auto& t : targets) {
            Behaviour* b = t.get();
            if (!b || !b->isActiveAndEnabled()) continue;
            if (visible) runtime_.Guard("OnBecameVisible", *b, [b] { b->OnBecameVisible(); });
            else runtime_.Guard("OnBecameInvisible", *b, [b] { b->OnBecameInvisible(); });
        }
    }
    std::erase_if(renderers_, [](const Ref<Renderer>& r) { return r.expired(); });
}

void RenderSystem::SimulateParticles(float dt) {
    auto snapshot = particles_;
    for (auto& ref : snapshot)
        if (ParticleSystem* p = ref.get(); p && p->isActiveAndEnabled()) p->Simulate(dt);
    std::erase_if(particles_, [](const Ref<ParticleSystem>& r) { return r.expired(); });
}

}  // namespace engine
