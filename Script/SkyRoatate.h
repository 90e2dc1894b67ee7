#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// Turns the sky slowly: every frame the sky material's "_Rotation" grows by kStep (per frame, so the
// sky turns faster at higher frame rates; it is never wrapped).
class SkyRoatate : public engine::Behaviour {
public:
    static constexpr char kRotation[] = "_Rotation";
    static constexpr float kStep = 0.02f;

    void Update() override;
};

}  // namespace game
