#pragma once
#include "engine/core/Math.h"
#include "engine/ui/Toggle.h"

namespace uiwidgets {

// A tab of a tab bar: a toggle (usually in a ToggleGroup) with the colour its label takes while it is on.
class Tab : public engine::Toggle {
public:
    engine::Color activeTextColor = engine::Color::black();
};

}  // namespace uiwidgets
