#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "packages/uiwidgets/ProgressBar.h"

namespace game {

// The player card: the chosen animal's picture ("UI/Player" + character, following the character
// screen's changes of the current animal), level and experience.
class PlayerInfoUI : public engine::Behaviour {
public:
    engine::Ref<engine::Image> playerIcon;
    engine::Ref<engine::Text> levelText;
    engine::Ref<uiwidgets::ProgressBar> experienceBar;
    engine::Ref<engine::Text> experienceText;

    // Shows the picture of the character chosen now.
    void ChangePlayerIcon();

    void Start() override;
};

}  // namespace game
