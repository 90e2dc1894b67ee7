#pragma once
#include "Script/Skill/UIDragAndDropable.h"
#include "Script/Skill/UIShowToolTip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace game {

// The widgets of one skill bar or skill list slot, which the views fill.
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
};

}  // namespace game
