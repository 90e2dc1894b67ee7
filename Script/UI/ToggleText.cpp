/*
 * Recolours the label on each toggle event; TabText's active colour takes precedence over
 * SelectColor.
 */
#include "Script/UI/ToggleText.h"

namespace game {

void ToggleText::OnValueChanged(bool value) {
    auto* text = TargetText.get();
    if (!text) return;
    if (!value) text->color = NormalColor;
    else text->color = TabText ? TabText->activeTextColor : SelectColor;
}

}  // namespace game
