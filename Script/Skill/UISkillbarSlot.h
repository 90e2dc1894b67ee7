#pragma once
#include <string>

#include "Script/Skill/UIDragAndDropable.h"
#include "Script/Skill/UIShowToolTip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace game {

struct ItemSlot;

// The widgets of one skill bar, skill list or item slot, which the views fill.
class UISkillbarSlot : public engine::Behaviour {
public:
    engine::Ref<UIShowToolTip> tooltip;
    int skillIndex = 0;
    engine::Ref<UIDragAndDropable> dragAndDropable;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::SceneObject> cooldownOverlay;
    engine::Ref<engine::Text> cooldownText;
    // Filled by the share of the cooldown still to run.
    engine::Ref<engine::Image> cooldownCircle;
    engine::Ref<engine::SceneObject> amountOverlay;
    engine::Ref<engine::Text> amountText;
    // Shown while the skill is not learned (spelled so).
    engine::Ref<engine::SceneObject> unlernedOverlay;
    engine::Ref<engine::Button> upgradeButton;
    // The number key that casts the slot (shown on bar slots only) and the item's name (item slots only).
    engine::Ref<engine::SceneObject> keyOverlay;
    engine::Ref<engine::Text> keyText;
    engine::Ref<engine::Text> nameText;

    // Switches the tooltip on with `text`, or off.
    void SetToolTip(bool on, const std::string& text);
    // Shows the key's digit on the slot ("1" for the key 1); a key without a digit shows nothing.
    void ShowKey(engine::KeyCode key);
    // Shows an item slot: its icon in white, its tooltip and its amount (above 1); draggable; no cooldown.
    void ShowItem(const ItemSlot& item);
    // Shows an empty slot: no picture, tooltip or amount; not draggable; no click action.
    void ShowEmpty();
};

}  // namespace game
