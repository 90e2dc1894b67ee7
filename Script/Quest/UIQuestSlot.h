#pragma once
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "packages/quest/QuestIconView.h"

namespace game {

// One slot of the quest panel: the quest's icon and reward count, its caption, its progress, and the
// buttons that fit its saved state.
class UIQuestSlot : public quest::QuestIconView {
public:
    engine::Ref<engine::Text> captionText;
    engine::Ref<engine::Slider> progressSlider;
    // Abandon (an active quest that may be abandoned).
    engine::Ref<engine::Button> skipButton;
    // Shown for an active quest that may not be abandoned.
    engine::Ref<engine::SceneObject> ongoingMark;
    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::Button> acceptButton;

    // Sets the progress from "current / maximum": the slider's maximum and value, then switches its
    // object off and on so that its look follows. A text that is not two numbers changes nothing.
    void SetProgress(std::string_view text);
};

}  // namespace game
