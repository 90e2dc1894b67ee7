#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace uiparticles {

// A particle effect drawn on a UI canvas. Headless it keeps its state and clock: Play starts it,
// Stop ends it, and a non-looping effect stops by itself after its duration (unscaled time, so it also
// plays in a paused game).
class UIParticle : public engine::Behaviour {
public:
    float duration = 1.0f;
    bool loop = false;
    bool playOnEnable = false;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Seconds since the last Play.
    float time() const { return time_; }

    // Plays every effect on `root` and below it (active ones).
    static void PlayAll(engine::SceneObject& root);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool playing_ = false;
    float time_ = 0;
};

}  // namespace uiparticles
