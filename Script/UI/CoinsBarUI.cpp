/*
 * Writes the coin count into a text at start and again whenever the coins change while the bar is
 * enabled. AddCoin leaves the text alone: it changes the stored balance, and the change event
 * brings the new number back.
 */
#include "Script/UI/CoinsBarUI.h"

#include <string>

#include "Script/PlayerPrefsKey.h"

namespace game {

void CoinsBarUI::SetCoin() {
    if (auto* t = GoldText.get()) t->text = std::to_string(PlayerPrefsKey::GetGameCoins());
}

void CoinsBarUI::AddCoin(int value) { PlayerPrefsKey::AddGameCoins(value); }

void CoinsBarUI::Start() { SetCoin(); }

void CoinsBarUI::OnEnable() {
    if (listener_) return;
    engine::Ref<CoinsBarUI> self = this;
    listener_ = PlayerPrefsKey::OnCoinChanged.AddListener(self, [self] {
        if (self) self->SetCoin();
    });
}

void CoinsBarUI::OnDisable() {
    if (!listener_) return;
    PlayerPrefsKey::OnCoinChanged.RemoveListener(listener_);
    listener_ = 0;
}

}  // namespace game
