#pragma once
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Camera;
class Renderer;
class ParticleSystem;
class Runtime;

// The render bookkeeping of one runtime: its enabled cameras, its renderers and particle systems, and
// the frame hooks that simulate particles (Phase::Animate) and work out visibility (Phase::Visibility).
// Engine-internal: game code uses Camera, Renderer and ParticleSystem.
class RenderSystem {
public:
    RenderSystem();
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The current runtime's render system, made on first use.
    static RenderSystem& Get();
    // The current runtime's render system if it was made (for teardown paths).
    static RenderSystem* Find();

    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    // Enabled cameras on active objects, in the order they were enabled.
    std::vector<Camera*> cameras() const;

    void AddRenderer(Renderer& renderer);
    void RemoveRenderer(Renderer& renderer);
    // Every registered renderer and particle system, for a drawing backend (enabled or not).
    std::vector<Renderer*> renderers() const;
    std::vector<ParticleSystem*> particleSystems() const;

    void AddParticleSystem(ParticleSystem& system);
    void RemoveParticleSystem(ParticleSystem& system);

    // One visibility pass: every renderer against every enabled camera, with the callbacks of changes.
    void UpdateVisibility();
    // Advances every playing particle system by dt seconds.
    void SimulateParticles(float dt);

private:
    Runtime& runtime_;
    int visibilityHook_ = 0;
    int particleHook_ = 0;
    std::vector<Ref<Camera>> cameras_;
    // Every awoken renderer, each knowing its index; a removed one leaves a hole closed after the
    // visibility pass, so removing is constant time and the pass walks the list without a copy.
    std::vector<Ref<Renderer>> renderers_;
    bool rendererHoles_ = false;
    void closeRendererHoles();
    std::vector<Ref<ParticleSystem>> particles_;
};

}  // namespace engine
