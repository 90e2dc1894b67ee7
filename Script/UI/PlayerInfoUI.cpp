/*
 * Fills the whole player card at start from PlayerPrefsKey, and afterwards redraws only the
 * picture when the current character changes.
 */
#include "Script/UI/PlayerInfoUI.h"

#include <string>

#include "Script/PlayerPrefsKey.h"
#include "Script/Skin/CharacterSelectMgr.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"

namespace game {

void PlayerInfoUI::Start() {
    ChangePlayerIcon();
    // The character screen announces a new current animal; the card follows while it lives.
    engine::Ref<PlayerInfoUI> self(this);
    CharacterSelectMgr::OnPlayerChanged.AddListener(self, [self] { self->ChangePlayerIcon(); });
    if (levelText) levelText->text = std::to_string(PlayerPrefsKey::PlayerLevel());
    const float needed = PlayerPrefsKey::MaxExp();
    // A needed amount of 0 or less gives an empty bar instead of a division by zero; 30 points of
    // 120 needed fill it to 0.25.
    if (experienceBar) experienceBar->setFillAmount(needed > 0 ? PlayerPrefsKey::PlayerCurrentExp() / needed : 0.0f);
    if (experienceText) experienceText->text = PlayerPrefsKey::ExperienceTextString();
}

void PlayerInfoUI::ChangePlayerIcon() {
    if (playerIcon)
        playerIcon->setSprite(
            engine::Resources::Load<engine::Sprite>("UI/Player" + std::to_string(PlayerPrefsKey::CurrentPlayer())));
}

}  // namespace game
