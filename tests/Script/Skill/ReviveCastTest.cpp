#include <gtest/gtest.h>

#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Player.h"
#include "Script/Skill/PlayerSkills.h"
#include "Script/Skill/Teleport.h"
#include "packages/animal/AnimalWorld.h"

using namespace engine;
using game::Player;

namespace {

class ReviveCast : public animal_test::AnimalWorld {
protected:
    Player& Create(int n) {
        Open();
        SceneObject& obj = Spawn("GameScene/Animal" + std::to_string(n), 30, 30);
        Step();
        return *obj.GetComponent<Player>();
    }
    void Kill(Player& p) {
        p.mStats->Stat_Get("Health")->SetValue(0);
        p.mAnimal->State_Force(animal::StateID::Death);
    }
};

// A land animal casts its revive skill (the teleport) as it is restored; the cast finishes while it
// lives, so the teleport starts and sends the design event.
TEST_F(ReviveCast, a_land_animal_casts_its_revive_skill_at_once) {
    Player& p = Create(0);
    Kill(p);
    p.Revive();
    EXPECT_EQ(p.mSkill->current, Player::ReviveSkillIndex);
    ASSERT_TRUE(StepUntil([] { return FindObjectOfType<game::Teleport>() != nullptr; }, 120));
    EXPECT_EQ(DesignEvents().back(), "skill:use:Teleport");
}

// An aquatic animal stays dead for 3 s. Its revive skill is cast once it is restored: a cast finished
// while it is still dead would be dropped, and with it the way home.
TEST_F(ReviveCast, an_aquatic_animal_casts_its_revive_skill_once_restored_and_so_goes_home) {
    Player& p = Create(1);
    const Vector3 home = p.homePostion;
    p.mAnimal->Teleport({60, 0, 60});
    Kill(p);
    p.Revive();
    Advance(2.9f);
    EXPECT_EQ(p.mSkill->current, -1);
    Advance(0.2f);
    EXPECT_GT(p.Health(), 0);
    EXPECT_EQ(p.mSkill->current, Player::ReviveSkillIndex);
    ASSERT_TRUE(StepUntil([] { return FindObjectOfType<game::Teleport>() != nullptr; }, 120));
    Advance(3.1f);
    EXPECT_NEAR(p.transform().position().x, home.x, 0.1f);
    EXPECT_NEAR(p.transform().position().z, home.z, 0.1f);
}

}  // namespace
