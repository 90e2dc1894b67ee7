#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "packages/uiwidgets/Tab.h"

namespace game {

// Opens a tab bar on its first tab whenever it is enabled.
class ToggleGroupController : public engine::Behaviour {
public:
    std::vector<engine::Ref<uiwidgets::Tab>> tabs;

    void OnEnable() override;
};

}  // namespace game
