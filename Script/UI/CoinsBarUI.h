#pragma once
#include "Script/PlayerPrefsKey.h"
#include "Script/UI/BalanceBarUI.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace game {

// Shows the coin balance: once when it first runs, then on every balance change while enabled.
class CoinsBarUI : public BalanceBarUI {
public:
    CoinsBarUI() : BalanceBarUI(PlayerPrefsKey::OnCoinChanged, &PlayerPrefsKey::GetGameCoins) {}

    engine::Ref<engine::Text> GoldText;

    // Shows the current balance.
    void SetCoin() { ShowBalance(); }
    // Adds coins (a negative value takes them) through the save-key layer.
    void AddCoin(int value) { PlayerPrefsKey::AddGameCoins(value); }

protected:
    engine::Text* BalanceText() const override { return GoldText.get(); }
};

}  // namespace game
