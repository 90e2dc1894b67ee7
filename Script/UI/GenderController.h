#pragma once
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Toggle.h"

namespace game {

// The two gender toggles of the player card: toggle 0 stands for the saved gender true (stored 0, the
// default), toggle 1 for false; exactly one is on.
class GenderController : public engine::Behaviour {
public:
    std::array<engine::Ref<engine::Toggle>, 2> m_GenderToggle;

    // A toggle changed: tag 0 for toggle 0, any other for toggle 1.
    void OnGenderChanged(int tag);

    void OnEnable() override;
};

}  // namespace game
