#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace game {

// The widgets of one skill card of the menu's skills page.
class UISkillPanelSlot : public engine::Behaviour {
public:
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> descriptText;
    engine::Ref<engine::Text> tipsText;
    // The card's position in the player's skill list.
    int skillIndex = 0;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Slider> amountSlider;
    engine::Ref<engine::Text> amountText;
    // Shown while the skill is not learned and cannot be yet, with the level it needs (spelled so).
    engine::Ref<engine::SceneObject> unlernedOverlay;
    engine::Ref<engine::Text> unlernedCondition;
    engine::Ref<engine::Button> upgradeButton;
    // Shown while a learned skill cannot be upgraded yet; its parameter "Level" is the level it needs.
    engine::Ref<engine::Text> upgradeConditionText;
};

}  // namespace game
