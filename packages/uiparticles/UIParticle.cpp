/*
 * Keeps the play state and clock of an effect: Play restarts the clock, and Update advances it
 * until a non-looping effect reaches its duration.
 */
#include "packages/uiparticles/UIParticle.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace uiparticles {

void UIParticle::Play() {
    playing_ = true;
    time_ = 0;
}

// The clock keeps its last value until the next Play.
void UIParticle::Stop() { playing_ = false; }

void UIParticle::PlayAll(engine::SceneObject& root) {
    for (auto* p : root.GetComponentsInChildren<UIParticle>()) p->Play();
}

void UIParticle::OnEnable() {
    if (playOnEnable) Play();
}

void UIParticle::OnDisable() { Stop(); }

void UIParticle::Update() {
    if (!playing_) return;
    time_ += engine::Time::unscaledDeltaTime();
    if (!loop && time_ >= duration) playing_ = false;
}

}  // namespace uiparticles
