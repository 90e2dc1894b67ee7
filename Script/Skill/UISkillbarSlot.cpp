/*
 * Writes content into the widgets of one slot, holding no game state of its own. Views are reused
 * for changing content, so ShowItem and ShowEmpty each reset the cooldown and amount widgets that
 * the previous content may have left visible.
 */
#include "Script/Skill/UISkillbarSlot.h"

#include <string>

#include "Script/Skill/Item.h"
#include "Script/Skill/ScriptableItem.h"
#include "Script/Skill/SkillSlotWidgets.h"

namespace game {
namespace slot = skill_slot;

void UISkillbarSlot::SetToolTip(bool on, const std::string& text) {
    if (!tooltip) return;
    tooltip->setEnabled(on);
    tooltip->text = text;
}

void UISkillbarSlot::ShowKey(engine::KeyCode key) {
    const int code = static_cast<int>(key);
    const bool digit = code >= static_cast<int>(engine::KeyCode::Alpha0) && code <= static_cast<int>(engine::KeyCode::Alpha9);
    slot::Show(keyOverlay, digit);
    // The key code doubles as the character code, which needs Alpha0 to Alpha9 to equal '0' to
    // '9': code 51 gives "3".
    slot::SetText(keyText, digit ? std::string(1, static_cast<char>(code)) : std::string());
}

void UISkillbarSlot::ShowItem(const ItemSlot& item) {
    SetToolTip(true, item.ToolTip());
    if (dragAndDropable) dragAndDropable->dragable = true;
    // An item without a definition still shows, under its raw name and without an icon.
    ScriptableItem* data = ScriptableItem::Find(item.item.name);
    slot::SetText(nameText, data ? data->DisplayName() : item.item.name);
    slot::SetImage(image, data ? data->image.get() : nullptr, engine::Color::white());
    slot::Show(cooldownOverlay, false);
    slot::SetFill(cooldownCircle, 0);
    // A single item hides the overlay, although its text is still set to "1".
    slot::Show(amountOverlay, item.amount > 1);
    slot::SetText(amountText, std::to_string(item.amount));
}

void UISkillbarSlot::ShowEmpty() {
    slot::SetClick(button, nullptr);
    slot::SetText(nameText, "");
    SetToolTip(false, "");
    if (dragAndDropable) dragAndDropable->dragable = false;
    // Alpha 0 makes the image fully transparent; the white passed by ShowItem makes it visible
    // again.
    slot::SetImage(image, nullptr, engine::Color{1, 1, 1, 0});
    slot::Show(cooldownOverlay, false);
    slot::SetFill(cooldownCircle, 0);
    slot::Show(amountOverlay, false);
}

}  // namespace game
