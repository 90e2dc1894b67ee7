#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "packages/uiwidgets/Tab.h"

namespace game {

// Colours a label by the state of its toggle (bind OnValueChanged to the toggle's value event).
class ToggleText : public engine::Behaviour {
public:
    engine::Color SelectColor{0, 0, 0, 1};
    engine::Color NormalColor{1, 1, 1, 1};
    engine::Ref<engine::Text> TargetText;
    // When set, its active text colour is the "on" colour.
    engine::Ref<uiwidgets::Tab> TabText;

    void OnValueChanged(bool value);
};

}  // namespace game
