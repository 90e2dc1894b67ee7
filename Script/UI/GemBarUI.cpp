/*
 * Writes the gem balance into a text at start and again on each change event heard between enable
 * and disable; AddGems alters only the stored balance and draws nothing itself.
 */
#include "Script/UI/GemBarUI.h"

#include <string>

#include "Script/PlayerPrefsKey.h"

namespace game {

void GemBarUI::SetGem() {
    if (auto* t = GemText.get()) t->text = std::to_string(PlayerPrefsKey::GetGameGems());
}

void GemBarUI::AddGems(int value) { PlayerPrefsKey::AddGameGems(value); }

void GemBarUI::Start() { SetGem(); }

void GemBarUI::OnEnable() {
    // Zero means not listening, so a repeated enable cannot add a second listener.
    if (listener_) return;
    engine::Ref<GemBarUI> self = this;
    listener_ = PlayerPrefsKey::OnGemChanged.AddListener(self, [self] {
        if (self) self->SetGem();
    });
}

void GemBarUI::OnDisable() {
    if (!listener_) return;
    PlayerPrefsKey::OnGemChanged.RemoveListener(listener_);
    listener_ = 0;
}

}  // namespace game
