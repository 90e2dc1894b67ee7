/*
 * Keeps weak lists of cameras, renderers and particle systems and runs the per-frame passes over
 * them from two phase hooks. Objects add and remove themselves, and the lists own none of them, so
 * each reader skips references that have become null. Renderers are stored by slot: removal during
 * a visibility pass only empties a slot, and the gaps are closed once the pass ends.
 */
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
// Sweeps out expired references along with the item. The Add methods call it first, so an item is
// listed once and adding it again moves it to the end.
template <class T>
void removeFrom(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return r.get() == &item || r.expired(); });
}
}  // namespace

// The hooks capture `this`, so the destructor must remove both before the object goes away.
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

std::vector<Renderer*> RenderSystem::renderers() const {
    std::vector<Renderer*> out;
    out.reserve(renderers_.size());
    for (auto& ref : renderers_)
        if (Renderer* r = ref.get()) out.push_back(r);
    return out;
}

std::vector<ParticleSystem*> RenderSystem::particleSystems() const {
    std::vector<ParticleSystem*> out;
    for (auto& ref : particles_)
        if (ParticleSystem* p = ref.get()) out.push_back(p);
    return out;
}

void RenderSystem::AddRenderer(Renderer& renderer) {
    // Gives up any earlier slot first, so a renderer added twice does not appear twice.
    RemoveRenderer(renderer);
    renderer.renderSlot_ = static_cast<int>(renderers_.size());
    renderers_.emplace_back(&renderer);
}

void RenderSystem::RemoveRenderer(Renderer& renderer) {
    const auto slot = static_cast<std::size_t>(renderer.renderSlot_);
    // The slot is trusted only if it is in range and still refers to this renderer. It is emptied
    // rather than erased, since erasing would shift the indices UpdateVisibility is walking.
    if (renderer.renderSlot_ >= 0 && slot < renderers_.size() && renderers_[slot].get() == &renderer) {
        renderers_[slot].reset();
        rendererHoles_ = true;
    }
    renderer.renderSlot_ = -1;
}

// Moves the remaining renderers down in their existing order and updates their slots: [A, hole, C]
// becomes [A, C], with C's slot going from 2 to 1. It must not run while a pass is iterating.
void RenderSystem::closeRendererHoles() {
    std::size_t w = 0;
    for (std::size_t r = 0; r < renderers_.size(); ++r) {
        Renderer* renderer = renderers_[r].get();
        if (!renderer) continue;
        renderer->renderSlot_ = static_cast<int>(w);
        if (w != r) renderers_[w] = std::move(renderers_[r]);
        ++w;
    }
    renderers_.resize(w);
    rendererHoles_ = false;
}

void RenderSystem::AddParticleSystem(ParticleSystem& system) {
    removeFrom(particles_, system);
    particles_.emplace_back(&system);
}
void RenderSystem::RemoveParticleSystem(ParticleSystem& system) { removeFrom(particles_, system); }

void RenderSystem::UpdateVisibility() {
    // Frustum planes are computed once per pass and shared by all renderers. With no enabled
    // camera the list is empty and nothing is visible.
    std::vector<std::array<Plane, 6>> frusta;
    for (Camera* c : cameras()) frusta.push_back(c->CalculateFrustumPlanes());

    // Callbacks may create or remove renderers: ones added now wait for the next pass, removed ones
    // leave a hole (RemoveRenderer), so the indices hold while the pass runs.
    const std::size_t n = renderers_.size();
    std::vector<Ref<Behaviour>> targets;
    for (std::size_t i = 0; i < n; ++i) {
        Renderer* r = renderers_[i].get();
        if (!r) continue;
        bool visible = false;
        // A disabled or inactive renderer counts as not visible, so switching it off is itself a
        // change to report.
        if (r->isActiveAndEnabled()) {
            Bounds b = r->bounds();
            visible = std::any_of(frusta.begin(), frusta.end(), [&](auto& f) { return TestPlanesAABB(f, b); });
        }
        if (visible == r->visible_) continue;
        // Stored before the callbacks, so isVisible() already gives the new state inside them.
        r->visible_ = visible;

        // The behaviours are collected as weak references first, because a callback may add or
        // destroy components. Each is checked again just before its call, and `r` is not used once
        // callbacks begin.
        targets.clear();
        for (auto& c : r->sceneObject().components())
            if (Behaviour* b = c->asBehaviour()) targets.emplace_back(b);
        for (auto& t : targets) {
            Behaviour* b = t.get();
            if (!b || !b->isActiveAndEnabled()) continue;
            if (visible) runtime_.Guard("OnBecameVisible", *b, [b] { b->OnBecameVisible(); });
            else runtime_.Guard("OnBecameInvisible", *b, [b] { b->OnBecameInvisible(); });
        }
    }
    if (rendererHoles_) closeRendererHoles();
}

void RenderSystem::SimulateParticles(float dt) {
    auto snapshot = particles_;
    // Stopped systems are simulated too, so their remaining particles keep ageing; disabled ones
    // are skipped.
    for (auto& ref : snapshot)
        if (ParticleSystem* p = ref.get(); p && p->isActiveAndEnabled()) p->Simulate(dt);
    std::erase_if(particles_, [](const Ref<ParticleSystem>& r) { return r.expired(); });
}

}  // namespace engine
