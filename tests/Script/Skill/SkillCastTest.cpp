/*
 * Follows a player's skills through casting, buffs, upgrades and saving. Simulated time drives the
 * casts: a cast starts, takes effect when its time is over, and then cools down. Upgrades check
 * the saved player level and the predecessor, and a successful one writes the skills to numbered
 * preference keys. A newly made player reads those keys back and matches them by skill name, so
 * the assets and any prepared records must exist before the player is made.
 */
#include <gtest/gtest.h>

#include "SkillWorld.h"
#include "Script/Skill/Buff.h"
#include "Script/Skill/BuffSkill.h"
#include "Script/Skill/PassiveSkill.h"
#include "Script/Skill/SelfBuffSkill.h"
#include "Script/Skill/SkillRecord.h"
#include "engine/util/NumberText.h"
#include "engine/util/PreferenceStore.h"

using namespace engine;
using game::PlayerPrefsKey;
using game::PlayerSkills;

namespace {

// A passive kind that counts its applications, so the cast cycle can be watched.
class CountingSkill : public game::PassiveSkill {
public:
    // The size of the list tells how often a cast took effect, and its entries tell at which
    // level.
    void Apply(SceneObject&, int level, Vector3) override { applied.push_back(level); }
    std::vector<int> applied;
};

class SkillCast : public skill_test::SkillWorld {
protected:
    void SetUp() override {
        SkillWorld::SetUp();
        AddAssets();
    }
    // Kept apart from SetUp because the restart test has to create the assets a second time; the
    // three pointers then refer to the new ones.
    void AddAssets() {
        roar = &AddSkill<CountingSkill>("Roar");
        roar->learnDefault = true;
        roar->castTime = {1, 0};
        roar->cooldown = {4, 0};
        bite = &AddSkill<CountingSkill>("Bite");
        bite->castTime = {2, 0};
        bite->cooldown = {1, 0};
        bite->maxLevel = 3;
        // The level being bought decides the need: level 1 needs player level 3, level 2 needs 5
        // and level 3 needs 7.
        bite->requiredLevel = {3, 2};
        claw = &AddSkill<CountingSkill>("Claw");
        claw->maxLevel = 2;
        claw->predecessor = "Bite";
        claw->predecessorLevel = 2;
    }
    // The order fixes the indexes used by the tests: Roar is 0, Bite is 1 and Claw is 2.
    PlayerSkills& Make() { return MakePlayer({"Roar", "Bite", "Claw"}); }
    engine::PreferenceStore& prefs() { return rt().prefs(); }
    CountingSkill* roar = nullptr;
    CountingSkill* bite = nullptr;
    CountingSkill* claw = nullptr;
};

TEST_F(SkillCast, a_cast_applies_once_after_its_cast_time_then_cools_down_and_is_ready_again) {
    PlayerSkills& skills = Make();
    Step();
    ASSERT_TRUE(skills.skills[0].IsReady());
    int started = 0, finished = 0;
    skills.onSkillCastStarted.AddListener([&](game::Skill) { ++started; });
    skills.onSkillCastFinished.AddListener([&](game::Skill) { ++finished; });

    skills.StartCast(0);
    EXPECT_EQ(skills.current, 0);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(skills.skills[0].IsCasting());
    // 0.9 s is just short of Roar's 1 s cast, and the next 0.2 s carries it past the end.
    Advance(0.9f);
    EXPECT_TRUE(roar->applied.empty());
    Advance(0.2f);
    EXPECT_EQ(roar->applied, std::vector<int>{1});
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(skills.current, -1);
    EXPECT_FALSE(skills.skills[0].IsReady());
    // The cooldown begins when the cast ends, which is somewhere inside the last 0.2 s, so a
    // little of the 4 s may already be gone.
    EXPECT_NEAR(skills.skills[0].CooldownRemaining(), 4, 0.15f);
    // This leaves about 0.1 s of the cooldown, and the 0.3 s after it runs it out.
    Advance(3.8f);
    EXPECT_FALSE(skills.skills[0].CanCast(skills.sceneObject()));
    Advance(0.3f);
    EXPECT_TRUE(skills.skills[0].CanCast(skills.sceneObject()));
    EXPECT_EQ(roar->applied.size(), 1u);
}

TEST_F(SkillCast, a_second_cast_replaces_the_pending_one_and_a_cast_ending_while_dead_is_dropped) {
    PlayerSkills& skills = Make();
    Step();
    skills.StartCast(1);  // Bite: 2 s
    Advance(0.5f);
    skills.StartCast(0);  // Roar replaces it
    // By now 3.5 s have passed since Bite began, well over its 2 s. It would have been applied if
    // it were still pending, and a replaced cast must not start a cooldown either.
    Advance(3);
    EXPECT_TRUE(bite->applied.empty());
    EXPECT_EQ(skills.skills[1].CooldownRemaining(), 0);
    EXPECT_EQ(roar->applied.size(), 1u);

    // Roar's 4 s cooldown has to be over first, otherwise the cooldown and not the death could
    // explain why nothing is applied.
    Advance(5);
    player().mStats->Stat_Get("Health")->SetValue(0);
    skills.StartCast(0);
    Advance(1.5f);
    EXPECT_EQ(roar->applied.size(), 1u);
    EXPECT_EQ(skills.current, -1);
    EXPECT_EQ(skills.skills[0].CooldownRemaining(), 0);  // no cooldown for a dropped cast
}

TEST_F(SkillCast, a_buff_of_the_same_name_is_refreshed_not_stacked_and_ends_after_its_time) {
    PlayerSkills& skills = Make();
    auto& cry = AddSkill<game::SelfBuffSkill>("Cry");
    cry.buffTime = {5, 1};
    skills.AddOrRefreshBuff(game::Buff(cry, 1));
    Advance(2);
    skills.AddOrRefreshBuff(game::Buff(cry, 2));
    ASSERT_EQ(skills.buffs.size(), 1u);
    EXPECT_EQ(skills.buffs[0].level, 2);
    // At level 2 the buff lasts 5 + 1 = 6 s, counted from the refresh. Without the refresh it
    // would have ended 3 s from here.
    EXPECT_NEAR(skills.buffs[0].buffTimeEnd, now() + 6, 0.05f);
    Advance(5.9f);
    EXPECT_EQ(skills.GetBuffIndexByName("Cry"), 0);
    Advance(0.2f);
    EXPECT_EQ(skills.GetBuffIndexByName("Cry"), -1);
}

// Each row: the player's saved level, Bite's level, Claw's level, which skill is asked and the answer.
TEST_F(SkillCast, an_upgrade_needs_the_player_level_the_predecessor_and_room_below_the_maximum) {
    struct Case {
        int playerLevel, biteLevel, clawLevel, skill;
        bool upgrades;
        const char* why;
    };
    const Case cases[] = {
        {2, 0, 0, 1, false, "below the required level 3"},
        {3, 0, 0, 1, true, "at the required level"},
        {5, 2, 0, 1, false, "level 2 needs 3 + 2 x 2 = 7"},
        {7, 2, 0, 1, true, "at 7"},
        {9, 3, 0, 1, false, "at its maximum"},
        {9, 1, 0, 2, false, "the predecessor below its level"},
        {9, 2, 0, 2, true, "the predecessor at its level"},
        {9, 2, 2, 2, false, "at its maximum"},
    };
    PlayerSkills& skills = Make();
    for (const Case& c : cases) {
        // One player serves all rows, so each row sets the player level and both skill levels
        // again; an upgrade in an earlier row would otherwise carry over.
        PlayerPrefsKey::SetPlayerLevel(c.playerLevel);
        skills.skills[1].level = c.biteLevel;
        skills.skills[2].level = c.clawLevel;
        // Read before the upgrade, because a refused one must leave the level untouched and an
        // accepted one must add exactly 1.
        const int before = skills.skills[static_cast<std::size_t>(c.skill)].level;
        EXPECT_EQ(skills.Upgrade(c.skill), c.upgrades) << c.why;
        EXPECT_EQ(skills.skills[static_cast<std::size_t>(c.skill)].level, before + (c.upgrades ? 1 : 0)) << c.why;
    }
}

TEST_F(SkillCast, an_upgrade_saves_every_skill_as_name_level_and_end_times) {
    PlayerSkills& skills = Make();
    PlayerPrefsKey::SetPlayerLevel(3);
    // Moves the clock to about 100, which puts 50 behind it and 130.5 ahead of it.
    Advance(100);
    skills.skills[0].castTimeEnd = 50;      // in the past: saved as now
    skills.skills[0].cooldownEnd = 130.5f;  // ahead: kept
    ASSERT_TRUE(skills.Upgrade(1));
    // No time passes between the upgrade and this line, so the text equals the one that was saved.
    const std::string nowText = engine::FloatToString(now());
    EXPECT_EQ(prefs().GetString("PlayerSkill0"), "Roar_1_" + nowText + "_130.5");
    EXPECT_EQ(prefs().GetString("PlayerSkill1").rfind("Bite_1_", 0), 0u);
    // The fallback would come back if the key were missing, so this proves that an empty text was
    // written to hold the slot.
    EXPECT_EQ(prefs().GetString("PlayerSkill2", "absent"), "");  // unlearned
}

TEST_F(SkillCast, upgraded_levels_are_back_after_a_restart_matched_by_name_with_times_ready) {
    {
        PlayerSkills& skills = Make();
        PlayerPrefsKey::SetPlayerLevel(9);
        ASSERT_TRUE(skills.Upgrade(1));
        ASSERT_TRUE(skills.Upgrade(1));
        // Claw needs Bite at level 2, so it can only follow the two upgrades of Bite.
        ASSERT_TRUE(skills.Upgrade(2));
        // A cast is under way when the preferences are saved, yet all skills must come back ready.
        skills.StartCast(1);
        ASSERT_TRUE(rt().prefs().Save());
    }
    Restart();
    // The asset types and the skills are set up again before the player is made, since saved names
    // are matched against known skills.
    game::RegisterAssetTypes();
    AddAssets();
    // The list in another order keeps each skill's level.
    PlayerSkills& skills = MakePlayer({"Claw", "Roar", "Bite"});
    EXPECT_EQ(skills.skills[0].level, 1);
    EXPECT_EQ(skills.skills[1].level, 1);
    EXPECT_EQ(skills.skills[2].level, 2);
    for (auto& s : skills.skills) EXPECT_TRUE(s.IsReady()) << s.name;
}

TEST_F(SkillCast, a_corrupt_saved_skill_gives_the_default_level_with_an_error_naming_the_key) {
    struct Case {
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {"Bite", "\"PlayerSkill0\" is not a skill record"},
        {"Bite_two_0_0", "\"PlayerSkill0\" is not a skill record"},
        {"Bite_2_0_nan", "\"PlayerSkill0\" is not a skill record"},
        {"_2_0_0", "\"PlayerSkill0\" is not a skill record"},
        {"Growl_2_0_0", "\"PlayerSkill0\" names no known skill \"Growl\""},
        {"Bite_4_0_0", "\"PlayerSkill0\" holds level 4 outside 0..3"},
        {"Bite_-1_0_0", "\"PlayerSkill0\" holds level -1 outside 0..3"},
    };
    for (const Case& c : cases) {
        prefs().SetString("PlayerSkill0", c.text);
        // Several rows expect the same message, so the log is emptied to keep an earlier row from
        // satisfying a later one.
        logLines.clear();
        PlayerSkills& skills = Make();
        // The record lies under key 0 but names Bite, which sits at index 1, so that is where a
        // wrongly accepted level would show.
        EXPECT_EQ(skills.skills[1].level, 0) << c.text;
        EXPECT_TRUE(LoggedContaining(c.logged)) << c.text;
        DestroyImmediate(skills.sceneObject());
    }
}

TEST_F(SkillCast, another_animals_records_survive_this_animals_save) {
    // A known skill that this player does not have, standing for a record that belongs to another
    // animal.
    auto& fin = AddSkill<CountingSkill>("Fin");
    fin.maxLevel = 4;
    prefs().SetString("PlayerSkill0", "Fin_3_0_0");
    prefs().SetString("PlayerSkill1", "Roar_1_0_0");
    prefs().SetString("PlayerSkill2", "");
    prefs().SetString("PlayerSkill3", "");
    PlayerSkills& skills = Make();
    PlayerPrefsKey::SetPlayerLevel(3);
    ASSERT_TRUE(skills.Upgrade(1));
    EXPECT_EQ(prefs().GetString("PlayerSkill0").rfind("Roar_1_", 0), 0u);
    EXPECT_EQ(prefs().GetString("PlayerSkill1").rfind("Bite_1_", 0), 0u);
    EXPECT_EQ(prefs().GetString("PlayerSkill2"), "");
    // The player's three skills take keys 0 to 2, so Fin moves from key 0 to the first key after
    // them. Its text is unchanged, and the old empty records leave nothing behind at key 4.
    EXPECT_EQ(prefs().GetString("PlayerSkill3"), "Fin_3_0_0");
    EXPECT_FALSE(prefs().HasKey("PlayerSkill4"));
}

// The last three parts are the level and the two end times, and everything before them is the
// name, underscores included. The bad texts have too few parts, an empty time, a fractional level
// and a time beyond the float range.
TEST(SkillRecordText, a_name_with_underscores_reads_back_and_bad_texts_do_not) {
    auto r = game::SkillRecord::Parse("Ice_Arrows_2_10.5_130.5");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, "Ice_Arrows");
    EXPECT_EQ(r->level, 2);
    EXPECT_FLOAT_EQ(r->castTimeEnd, 10.5f);
    EXPECT_FLOAT_EQ(r->cooldownEnd, 130.5f);
    for (const char* bad : {"", "a_b_c", "Bite_2_0_", "Bite_2.5_0_0", "Bite_2_0_1e40"})
        EXPECT_FALSE(game::SkillRecord::Parse(bad)) << bad;
}

}  // namespace
