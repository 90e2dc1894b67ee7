#include <gtest/gtest.h>

#include "SkillWorld.h"
#include "Script/Skill/PassiveSkill.h"
#include "Script/Skill/Teleport.h"
#include "Script/Skill/TeleportSkill.h"
#include "engine/scene/ObjectTemplate.h"

using namespace engine;
using game::AnimalType;
using game::Player;
using skill_test::kGround;

namespace {

class ReviveCast : public skill_test::SkillWorld {
protected:
    void SetUp() override {
        SkillWorld::SetUp();
        MakeGround();
        Templates::Register("SkillTest/ReviveTeleport", [](SceneObject& root) { root.AddComponent<game::Teleport>(); });
        for (const char* name : {"A", "B", "C"}) AddSkill<game::PassiveSkill>(name);
        auto& home = AddSkill<game::TeleportSkill>("Home");
        home.effect = "SkillTest/ReviveTeleport";
        home.castTime = {0.2f, 0};
        MakePlayer({"A", "B", "C", "Home"}, {30, kGround, 30});
        Step();
    }
    void Kill() {
        player().mStats->Stat_Get("Health")->SetValue(0);
        player().mAnimal->State_Force(animal::StateID::Death);
    }
};

// A land animal casts its revive skill (the teleport) as it is restored; the cast finishes while it
// lives, so the teleport starts.
TEST_F(ReviveCast, a_land_animal_casts_its_revive_skill_at_once) {
    Kill();
    player().Revive();
    EXPECT_EQ(player().mSkill->current, Player::ReviveSkillIndex);
    EXPECT_TRUE(StepUntil([] { return FindObjectOfType<game::Teleport>() != nullptr; }, 60));
}

// An aquatic animal stays dead for 3 s. Its revive skill is cast once it is restored: a cast finished
// while it is still dead would be dropped, and with it the way home.
TEST_F(ReviveCast, an_aquatic_animal_casts_its_revive_skill_once_restored_and_so_goes_home) {
    player().animalType = AnimalType::Aquatic;
    player().mAnimal->Teleport({60, kGround, 60});
    Kill();
    player().Revive();
    Advance(2.9f);
    EXPECT_EQ(player().mSkill->current, -1);
    EXPECT_EQ(FindObjectOfType<game::Teleport>(), nullptr);
    Advance(0.2f);
    EXPECT_GT(player().Health(), 0);
    EXPECT_EQ(player().mSkill->current, Player::ReviveSkillIndex);
    ASSERT_TRUE(StepUntil([] { return FindObjectOfType<game::Teleport>() != nullptr; }, 60));
    Advance(3.1f);
    EXPECT_NEAR(player().transform().position().x, 30, 0.05f);
    EXPECT_NEAR(player().transform().position().z, 30, 0.05f);
}

TEST_F(ReviveCast, an_animal_with_fewer_than_four_skills_revives_with_a_logged_error) {
    DestroyImmediate(player().sceneObject());
    MakePlayer({"A", "B"});
    Kill();
    player().Revive();
    EXPECT_GT(player().Health(), 0);
    EXPECT_TRUE(LoggedContaining("Wolf has no skill 3 to cast on revive"));
}

}  // namespace
