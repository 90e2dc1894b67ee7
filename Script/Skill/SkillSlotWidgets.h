#pragma once
// Small steps the skill views share when they fill a slot's widgets.
#include <functional>
#include <string>

#include "Script/Skill/Extensions.h"
#include "Script/Skill/Skill.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/util/Format.h"

namespace game::skill_slot {

// Shows or hides an optional widget.
inline void Show(const engine::Ref<engine::SceneObject>& widget, bool shown) {
    if (widget) widget->SetActive(shown);
}
inline void Show(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->sceneObject().SetActive(shown);
}
inline void SetText(const engine::Ref<engine::Text>& widget, std::string text) {
    if (widget) widget->text = std::move(text);
}
inline void SetFill(const engine::Ref<engine::Image>& widget, float fill) {
    if (widget) widget->setFillAmount(fill);
}
// Makes `action` the button's only click action (no action: none at all).
inline void SetClick(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (!button) return;
    if (action) Extensions::SetListener(button->onClick, std::move(action));
    else button->onClick.RemoveAllListeners();
}
inline void SetInteractable(const engine::Ref<engine::Button>& button, bool on) {
    if (button) button->setInteractable(on);
}
// Returns the share of the skill's cooldown still to run: 0 for a skill without a cooldown.
inline float CooldownShare(const Skill& skill) {
    const float cooldown = skill.cooldown();
    return cooldown > 0 ? skill.CooldownRemaining() / cooldown : 0.0f;
}
// The remaining cooldown in whole seconds, as the dial shows it.
inline std::string CooldownText(const Skill& skill) { return engine::ToString(skill.CooldownRemaining(), "F0"); }
// The image shows `sprite` in `color`.
inline void SetImage(const engine::Ref<engine::Image>& image, engine::Sprite* sprite, engine::Color color) {
    if (!image) return;
    image->setSprite(sprite);
    image->color = color;
}

}  // namespace game::skill_slot
