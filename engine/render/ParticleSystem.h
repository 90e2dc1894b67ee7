#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleSystemShapeType {
    Sphere, Hemisphere, Cone, Box, Mesh, MeshRenderer, SkinnedMeshRenderer, Circle, Edge, Rectangle
};
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

// Emits particles while it plays. Headless it keeps only their count and ages: particles are born at
// `emission.rateOverTime` per second (while within `main.duration`, or always when looping) and die
// after `main.startLifetime` seconds. Simulated once a frame after the animators, in game time.
class ParticleSystem : public Behaviour {
public:
    using EngineComponent = ParticleSystem;  // an engine component, not a game script
    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        float startLifetime = 5.0f;
        bool playOnAwake = true;  // plays each time the system is enabled
        int maxParticles = 1000;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;
    };
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        // The renderer particles are emitted from when shapeType is SkinnedMeshRenderer.
        Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;

    // Starts emitting from the beginning of the duration (continues when already playing).
    void Play(bool withChildren = true);
    // Stops emitting; particles alive die out or, with StopEmittingAndClear, vanish at once.
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    // Removes all particles alive, playing or not.
    void Clear(bool withChildren = true);
    // True from Play until Stop, or until a non-looping system has finished its duration and its
    // last particle died.
    bool isPlaying() const { return playing_; }
    // True while it is playing and still within its duration (always when looping).
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return static_cast<int>(ages_.size()); }
    // The age in seconds of every particle alive, for a drawing backend.
    const std::vector<float>& particleAges() const { return ages_; }
    // Seconds into the current duration.
    float time() const { return time_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~ParticleSystem() override;

private:
    friend class RenderSystem;
    void Simulate(float dt);
    template <class F>
    void forSelfAndChildren(bool withChildren, F&& f);
    void unregister();

    std::vector<float> ages_;
    float time_ = 0;
    float emitCarry_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool registered_ = false;
};

}  // namespace engine
