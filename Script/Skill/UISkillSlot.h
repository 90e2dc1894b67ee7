#pragma once
#include "Script/Skill/UIDragAndDropable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace game {

// The widgets of one row of the skill window.
class UISkillSlot : public engine::Behaviour {
public:
    engine::Ref<UIDragAndDropable> dragAndDropable;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::SceneObject> cooldownOverlay;
    engine::Ref<engine::Text> cooldownText;
    engine::Ref<engine::Image> cooldownCircle;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> descriptionText;
    // Its first Text below reads "Learn" or "Upgrade".
    engine::Ref<engine::Button> upgradeButton;
    // Shown while the skill is not learned.
    engine::Ref<engine::SceneObject> unlockedOverlay;
};

}  // namespace game
