/*
 * Tracks particles as a plain list of ages that the render system advances once a frame through
 * Simulate. Awake registers the system, while enabling and disabling start and clear it. Play,
 * Stop and Clear only change flags, timers and the age list; births, deaths and the natural end of
 * playing happen in Simulate.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ParticleSystem::~ParticleSystem() { unregister(); }

void ParticleSystem::Awake() {
    RenderSystem::Get().AddParticleSystem(*this);
    registered_ = true;
}

void ParticleSystem::OnDestroy() { unregister(); }

// Both this and the destructor unregister; `registered_` makes the second call do nothing. Find is
// used there so that teardown does not create a render system.
void ParticleSystem::unregister() {
    if (!registered_) return;
    registered_ = false;
    if (RenderSystem* rs = RenderSystem::Find()) rs->RemoveParticleSystem(*this);
}

void ParticleSystem::OnEnable() {
    if (!main.playOnAwake) return;
    // These calls leave children alone, as each child system has its own OnEnable.
    Clear(false);
    time_ = 0;
    emitCarry_ = 0;
    Play(false);
}

void ParticleSystem::OnDisable() { Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear); }

template <class F>
void ParticleSystem::forSelfAndChildren(bool withChildren, F&& f) {
    f(*this);
    if (!withChildren) return;
    for (ParticleSystem* p : sceneObject().GetComponentsInChildren<ParticleSystem>())
        if (p != this) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    forSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (p.playing_ && p.emitting_) return;
        p.playing_ = true;
        p.emitting_ = true;
        p.time_ = 0;
        p.emitCarry_ = 0;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    forSelfAndChildren(withChildren, [behavior](ParticleSystem& p) {
        p.playing_ = false;
        p.emitting_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p.ages_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    forSelfAndChildren(withChildren, [](ParticleSystem& p) { p.ages_.clear(); });
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    const float lifetime = std::max(main.startLifetime, 0.0f);
    // Ageing comes before the `playing_` check, so particles left by a StopEmitting stop still die
    // out.
    for (float& a : ages_) a += dt;
    std::erase_if(ages_, [lifetime](float a) { return a >= lifetime; });
    if (!playing_) return;

    // The minimum keeps fmod away from a zero divisor.
    const float duration = std::max(main.duration, 1e-3f);
    float emitFor = 0;  // seconds of this frame that fall within the duration
    if (emitting_) {
        if (main.loop) {
            emitFor = dt;
            time_ = std::fmod(time_ + dt, duration);
        } else {
            // With duration 5, time 4.9 and dt 0.25, only the last 0.1 seconds emit.
            emitFor = std::max(0.0f, std::min(time_ + dt, duration) - time_);
            time_ = std::min(time_ + dt, duration);
            if (time_ >= duration) emitting_ = false;
        }
    }
    if (emission.enabled && emission.rateOverTime > 0 && emitFor > 0) {
        // The fraction of a particle carries over: at 10 per second and dt 0.016 each frame adds
        // 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
        emitCarry_ += emission.rateOverTime * emitFor;
        int room = std::max(0, main.maxParticles - particleCount());
        int born = room;
        // More than there is room for (however many, infinite included) fills the room.
        if (emitCarry_ < static_cast<float>(room)) {
            born = static_cast<int>(std::floor(emitCarry_));
            emitCarry_ -= static_cast<float>(born);
        } else {
            // Whole particles that found no room are forgotten, so no burst follows when room
            // appears. Infinity minus its floor would be NaN, hence the reset to 0.
            emitCarry_ = std::isfinite(emitCarry_) ? emitCarry_ - std::floor(emitCarry_) : 0.0f;
        }
        ages_.insert(ages_.end(), static_cast<std::size_t>(born), 0.0f);
    }
    if (!emitting_ && ages_.empty()) playing_ = false;
}

}  // namespace engine
