#include <gtest/gtest.h>

#include <string>

#include "Script/Skill/Player.h"
#include "Script/UI/GameSceneUI.h"
#include "content/scenes/GameScene.h"
#include "e2e/GameFlowFixture.h"
#include "engine/core/Runtime.h"
#include "engine/terrain/Terrain.h"
#include "packages/animal/Animal.h"
#include "packages/animal/Stats.h"

namespace {

class AggressiveCreatures : public e2e::GameFlow {
protected:
    // Puts the player's animal in the middle of a type's zone and leaves it there with no input for
    // up to `seconds`: it must be hurt, then killed, and the revive panel must show.
    void StandInZoneOf(const std::string& name, double seconds) {
        PlayIntoGame();
        const content::MapCreature* creature = nullptr;
        for (const auto& c : content::MapWorldOf(0).creatures)
            if (c.state.EnemyName == name) creature = &c;
        ASSERT_TRUE(creature);
        auto* terrain = engine::FindObjectOfType<engine::Terrain>(true);
        ASSERT_TRUE(terrain);
        engine::Vector3 at = creature->zoneCenter;
        at.y = terrain->SampleHeight(at) + terrain->GetPosition().y + 1;
        auto* animal = game::Player::player->GetComponent<animal::Animal>();
        animal->Teleport(at);
        animal::Stat* health = game::Player::Instance->mStats->Stat_Get(animal::kHealthStat);
        ASSERT_TRUE(health);
        const float full = health->Value();
        bool hurt = false;
        const double start = now();
        ASSERT_TRUE(Play([&] {
            hurt = hurt || health->Value() < full;
            return animal->ActiveStateID() == animal::StateID::Death || now() - start > seconds;
        }, static_cast<int>(seconds * 60) + 600)) << name;
        EXPECT_TRUE(hurt) << name << " never bit";
        ASSERT_EQ(animal->ActiveStateID(), animal::StateID::Death)
            << name << ": health " << health->Value() << " of " << full << " after " << seconds << " s";
        EXPECT_LE(health->Value(), 0);
        auto* hud = game::GameSceneUI::Instance.get();
        ASSERT_TRUE(hud);
        EXPECT_TRUE(Play([&] { return hud->RevivePanel && hud->RevivePanel->activeSelf(); }, 60 * 5)) << name;
    }
};

// Standing still where each aggressive kind lives gets the player's animal attacked and killed, and
// the revive panel offered.
TEST_F(AggressiveCreatures, wolves_kill_an_animal_standing_in_their_zone) { StandInZoneOf("Wolf", 90); }
TEST_F(AggressiveCreatures, boars_kill_an_animal_standing_in_their_zone) { StandInZoneOf("Boar", 90); }
TEST_F(AggressiveCreatures, bears_kill_an_animal_standing_in_their_zone) { StandInZoneOf("Bear", 90); }

}  // namespace
