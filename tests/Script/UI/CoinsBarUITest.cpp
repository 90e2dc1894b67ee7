/*
 * Checks that the coin and gem counters draw the balance on their first frame, then follow change
 * events rather than polling, and that a destroyed coin counter leaves no listener behind. Amounts
 * are compared with the balance read at the start.
 */
#include <gtest/gtest.h>

#include "Script/PlayerPrefsKey.h"
#include "Script/UI/CoinsBarUI.h"
#include "Script/UI/GemBarUI.h"
#include "engine/ui/Graphic.h"
#include "support/EngineFixture.h"

using namespace engine;
using game::PlayerPrefsKey;

namespace {

using CountersTest = testing_support::EngineFixture;

TEST_F(CountersTest, counters_show_the_balance_and_follow_it_only_while_enabled) {
    const int base = PlayerPrefsKey::GetGameCoins();
    int listenersBefore = PlayerPrefsKey::OnCoinChanged.ListenerCount();
    auto& bar = SceneObject::Create("CoinBar");
    auto& text = bar.AddComponent<Text>();
    auto& coins = bar.AddComponent<game::CoinsBarUI>();
    coins.GoldText = &text;
    Step();
    EXPECT_EQ(text.text, std::to_string(base));
    coins.AddCoin(30);
    // No Step in between: the text changes within the call, through the change event.
    EXPECT_EQ(text.text, std::to_string(base + 30));

    coins.setEnabled(false);
    PlayerPrefsKey::AddGameCoins(-50);
    coins.setEnabled(true);
    EXPECT_EQ(text.text, std::to_string(base + 30));  // kept until the next change
    PlayerPrefsKey::AddGameCoins(1);
    // The missed change shows up now, since the text takes the whole balance: 30 - 50 + 1 = -19.
    EXPECT_EQ(text.text, std::to_string(base - 19));

    auto& gemBar = SceneObject::Create("GemBar");
    auto& gemText = gemBar.AddComponent<Text>();
    auto& gems = gemBar.AddComponent<game::GemBarUI>();
    gems.GemText = &gemText;
    Step();
    EXPECT_EQ(gemText.text, std::to_string(PlayerPrefsKey::GetGameGems()));
    gems.AddGems(7);
    EXPECT_EQ(gemText.text, std::to_string(PlayerPrefsKey::GetGameGems()));

    // Destroyed at once rather than at the end of the frame, so the listener count can be compared
    // on the next line.
    DestroyImmediate(bar);
    EXPECT_EQ(PlayerPrefsKey::OnCoinChanged.ListenerCount(), listenersBefore);
}

}  // namespace
