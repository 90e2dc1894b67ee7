/*
 * Tests a coin pick-up end to end: the interaction event calls OnInteract on the coin component,
 * which adds coinNum to the stored coins.
 */
#include <gtest/gtest.h>

#include "Script/Items/ItemCoins.h"
#include "Script/PlayerPrefsKey.h"
#include "engine/core/SceneObject.h"
#include "packages/animal/Interactable.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using ItemCoinsTest = testing_support::EngineFixture;

// A coin bound to its pick-up's interaction event pays once: the pick-up is used up.
TEST_F(ItemCoinsTest, a_bound_pick_up_pays_its_coins_once) {
    auto& coin = SceneObject::Create("Coin");
    auto& item = coin.AddComponent<game::ItemCoins>();
    item.coinNum = 5;
    auto& pickUp = coin.AddComponent<animal::Interactable>();
    pickUp.OnInteraction.AddListener(Ref<game::ItemCoins>(item), [&item](SceneObject*) { item.OnInteract(); });
    const int before = game::PlayerPrefsKey::GetGameCoins();
    auto& animal = SceneObject::Create("Animal");
    // The second call returns false and pays nothing, so the total grows by 5 and not by 10.
    EXPECT_TRUE(pickUp.Interact(&animal));
    EXPECT_FALSE(pickUp.Interact(&animal));
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), before + 5);
}

}  // namespace
