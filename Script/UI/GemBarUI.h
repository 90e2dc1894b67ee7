#pragma once
#include "Script/PlayerPrefsKey.h"
#include "Script/UI/BalanceBarUI.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace game {

// Shows the gem balance: once when it first runs, then on every balance change while enabled.
class GemBarUI : public BalanceBarUI {
public:
    GemBarUI() : BalanceBarUI(PlayerPrefsKey::OnGemChanged, &PlayerPrefsKey::GetGameGems) {}

    engine::Ref<engine::Text> GemText;

    // Shows the current balance.
    void SetGem() { ShowBalance(); }
    // Adds gems (a negative value takes them) through the save-key layer.
    void AddGems(int value) { PlayerPrefsKey::AddGameGems(value); }

protected:
    engine::Text* BalanceText() const override { return GemText.get(); }
};

}  // namespace game
