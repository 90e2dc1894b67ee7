#include <gtest/gtest.h>

#include <string>

#include "Script/AI/AnimalStats.h"
#include "Script/Skill/Player.h"
#include "e2e/ContentWorld.h"

using namespace engine;

namespace {

class AnimalTemplates : public animal_test::ContentWorld {};

// Every player animal and creature is built from its real template and runs for a while among the
// others: nothing it needs may be missing (materials, graphs, animator parameters, variables).
TEST_F(AnimalTemplates, every_animal_and_creature_runs_without_a_logged_problem) {
    Open();
    for (int n = 0; n < content::PlayerAnimalCount(); ++n) {
        SceneObject& o = Spawn("GameScene/Animal" + std::to_string(n), 20.0f + 8.0f * n, 20);
        ASSERT_NE(o.GetComponent<game::Player>(), nullptr) << n;
        EXPECT_TRUE(o.GetComponent<game::AnimalStats>()->isPlayer);
        EXPECT_EQ(o.tag(), "Player");
    }
    int i = 0;
    for (const std::string& name : content::CreatureNames()) {
        SceneObject& o = Spawn("Enemy/" + name, 20.0f + 8.0f * i++, 50);
        auto* s = o.GetComponent<game::AnimalStats>();
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->CreatureName, name);
        EXPECT_FALSE(s->isPlayer);
        EXPECT_GT(s->defaultLookRadius, 0) << name;
        EXPECT_NE(s->aiAttack.get(), nullptr) << name;
        EXPECT_NE(s->skinRender.get(), nullptr) << name;
    }
    EXPECT_GE(content::CreatureNames().size(), 4u);
    Advance(10);
    for (auto& line : logLines) EXPECT_EQ(line.level, LogLevel::Info) << line.text;
}

}  // namespace
