/*
 * Checks how skill assets are read from JSON, looked up by name and turned into tooltips. Some
 * tests write real files into the content folder and then ask for the skills, so all files must be
 * in place before the first lookup. Others add assets directly in memory and set only the fields
 * they need. Faulty or ambiguous assets are left out with a logged error, and asking for a name
 * that is not there throws.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "SkillWorld.h"
#include "Script/Skill/BuffSkill.h"
#include "Script/Skill/DoubleClawSkill.h"
#include "Script/Skill/PassiveSkill.h"
#include "Script/Skill/SelfBuffSkill.h"
#include "Script/Skill/Skill.h"
#include "Script/Skill/TeleportSkill.h"

using namespace engine;
using game::ScriptableSkill;

namespace {

class SkillData : public skill_test::SkillWorld {
protected:
    // The path is relative to Resources and has no extension. The stream is a temporary that
    // closes at the end of its statement, so the text is on disk when the method returns.
    void WriteAsset(const std::string& path, const std::string& json) {
        auto file = options.contentDir / "Resources" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }
};

TEST_F(SkillData, assets_under_the_skills_folder_are_found_by_name_with_their_fields) {
    WriteAsset("Skills/Claws/DoubleClaw", R"({"type": "DoubleClawSkill", "learnDefault": true, "maxLevel": 5,
        "predecessor": "Bite", "predecessorLevel": 2, "requiredLevel": {"baseValue": 3, "bonusPerLevel": 2},
        "requiredSkillExperience": {"baseValue": 5000000000, "bonusPerLevel": 100},
        "cooldown": {"baseValue": 4, "bonusPerLevel": -0.25}, "damage": {"baseValue": 20, "bonusPerLevel": 6},
        "doubleClaw": "Effect/Skill/DoubleClaw"})");
    WriteAsset("Skills/Teleport", R"({"type": "TeleportSkill", "effect": "Effect/Skill/TeleportEffect"})");
    // The name is the file name alone; the Claws folder is not part of it.
    auto* claw = dynamic_cast<game::DoubleClawSkill*>(ScriptableSkill::Find("DoubleClaw"));
    ASSERT_NE(claw, nullptr);
    EXPECT_TRUE(claw->learnDefault);
    EXPECT_EQ(claw->maxLevel, 5);
    EXPECT_EQ(claw->predecessor, "Bite");
    EXPECT_EQ(claw->predecessorLevel, 2);
    EXPECT_EQ(claw->requiredLevel.Get(2), 5);
    // 5,000,000,000 is beyond a 32-bit integer, so a narrower step anywhere between the JSON and
    // the result would change it.
    EXPECT_EQ(claw->requiredSkillExperience.Get(2), 5'000'000'100LL);  // 64-bit
    // A negative bonus shortens the cooldown with each level: 4 - 0.25 x 2 = 3.5.
    EXPECT_FLOAT_EQ(claw->cooldown.Get(3), 3.5f);
    EXPECT_EQ(claw->damage.Get(2), 26);
    EXPECT_EQ(claw->doubleClaw, "Effect/Skill/DoubleClaw");
    auto* teleport = dynamic_cast<game::TeleportSkill*>(ScriptableSkill::Find("Teleport"));
    ASSERT_NE(teleport, nullptr);
    EXPECT_EQ(teleport->maxLevel, 1);  // the defaults
    EXPECT_EQ(teleport->predecessorLevel, 1);
    EXPECT_EQ(ScriptableSkill::dict().size(), 2u);
}

TEST_F(SkillData, a_bad_field_is_refused_naming_its_key_and_the_asset_is_left_out) {
    struct Case {
        const char* json;
        const char* named;
    };
    // The rows cover wrong types, numbers too large for an int or a float, a fraction where a
    // whole number is needed, and a vector that is too short. For a nested value the message also
    // names the outer field.
    const Case cases[] = {
        {R"({"type": "PassiveSkill", "maxLevel": "five"})", "\"maxLevel\" must be a whole number"},
        {R"({"type": "PassiveSkill", "maxLevel": 3000000000})", "\"maxLevel\" is out of the int range"},
        {R"({"type": "PassiveSkill", "castTime": {"baseValue": 1e300}})", "castTime: \"baseValue\" must be a finite number"},
        {R"({"type": "PassiveSkill", "bonusSpeed": 1.5})", "\"bonusSpeed\" must be an object"},
        {R"({"type": "PassiveSkill", "requiredSkillExperience": {"bonusPerLevel": 0.5}})",
         "requiredSkillExperience: \"bonusPerLevel\" must be a whole number"},
        {R"({"type": "PassiveSkill", "learnDefault": 1})", "\"learnDefault\" must be true or false"},
        {R"({"type": "IceArrowsSkill", "localPosition": [0, 1]})", "\"localPosition\" must be [x, y, z]"},
    };
    int i = 0;
    for (const Case& c : cases) WriteAsset("Skills/Bad" + std::to_string(i++), c.json);
    WriteAsset("Skills/Good", R"({"type": "PassiveSkill"})");
    // Only the good asset is left, which shows that a refused file does not stop the others from
    // loading.
    EXPECT_EQ(ScriptableSkill::dict().size(), 1u);
    for (const Case& c : cases) EXPECT_TRUE(LoggedContaining(c.named)) << c.named;
}

TEST_F(SkillData, a_missing_name_raises_the_key_not_found_error_with_its_text) {
    AddSkill<game::PassiveSkill>("Howl");
    // This skill has only a name and no asset behind it, so data() has to look the name up and
    // fails.
    game::Skill unknown;
    unknown.name = "Roar";
    try {
        unknown.data();
        // Reached only if nothing was thrown; without it a missing error would let the test pass.
        FAIL() << "no error";
    } catch (const game::KeyNotFoundError& e) {
        EXPECT_STREQ(e.what(),
                     "There is no ScriptableSkill with name=Roar. Make sure that all ScriptableSkills are in the "
                     "Resources folder so they are loaded properly.");
    }
}

TEST_F(SkillData, duplicate_names_log_one_error_each_and_leave_the_lookup_empty_until_fixed) {
    WriteAsset("Skills/Warrior/NormalAttack", R"({"type": "PassiveSkill"})");
    WriteAsset("Skills/Archer/NormalAttack", R"({"type": "PassiveSkill"})");
    // Neither of the two assets wins: both are left out, so the result cannot depend on the order
    // in which the folders are read.
    EXPECT_TRUE(ScriptableSkill::dict().empty());
    EXPECT_EQ(CountLogged("Resources folder contains multiple ScriptableSkills with the name NormalAttack. If you are "
                          "using subfolders like 'Warrior/NormalAttack' and 'Archer/NormalAttack', then rename them "
                          "to 'Warrior/(Warrior)NormalAttack' and 'Archer/(Archer)NormalAttack' instead."),
              1);
    EXPECT_THROW(ScriptableSkill::Get("NormalAttack"), game::KeyNotFoundError);
}

// Tooltips of each kind family with every placeholder filled.
TEST_F(SkillData, tooltips_fill_their_placeholders) {
    auto& passive = AddSkill<game::PassiveSkill>("Fur");
    passive.toolTip = "{BONUSHEALTHMAX}|{BONUSMANAMAX}|{BONUSDAMAGE}|{BONUSDEFENSE}|{BONUSBLOCKCHANCE}|"
                      "{BONUSCRITICALCHANCE}|{BONUSHEALTHPERCENTPERSECOND}|{BONUSMANAPERCENTPERSECOND}|{BONUSSPEED}";
    passive.bonusHealthMax = {20, 10};
    passive.bonusManaMax = {5, 0};
    passive.bonusDamage = {3, 1};
    passive.bonusDefense = {2, 2};
    // Chances are shown as whole percentages with halves going to the even number: 12.5 becomes
    // 12, while 37.5 becomes 38. At level 2 the block chance is 0.125 + 0.25 = 0.375 and also
    // shows 38.
    passive.bonusBlockChance = {0.125f, 0.25f};
    passive.bonusCriticalChance = {0.375f, 0};
    passive.bonusHealthPercentPerSecond = {0.011f, 0};
    passive.bonusManaPercentPerSecond = {0, 0};
    passive.bonusSpeed = {1.5f, 0};

    auto& buff = AddSkill<game::SelfBuffSkill>("Cry");
    buff.toolTip = "{NAME} Lv.{LEVEL} lasts {BUFFTIME}, {BONUSSPEED}";
    // At level 2 the time is 90 + 30 = 120 s. Each part of a duration brings its own leading
    // space, which explains the double spaces in the expected texts.
    buff.buffTime = {90, 30};
    // The nearest float lies slightly below 1.005, yet the tooltip must show 1.01, so rounding the
    // exact binary value to two decimals would fail here.
    buff.bonusSpeed = {1.005f, 0};

    auto& claw = AddSkill<game::DoubleClawSkill>("Claw");
    claw.toolTip = "{NAME} {LEVEL}: {DAMAGE} dmg, cast {CASTTIME}, cd {COOLDOWN}, {CASTRANGE} m, {RELEASETIME} s, {MANACOSTS} mp";
    claw.damage = {20, 6};
    claw.castTime = {0.5f, 0};
    // At level 2 this is 75 + 15 = 90 s, shown as 1m 30s.
    claw.cooldown = {75, 15};
    claw.castRange = {2.5f, 0};
    claw.releaseTime = {1, 0.25f};
    claw.manaCosts = {10, 5};
    // The values from here to the predecessor level appear only in the row that asks for
    // requirements, which adds them as extra lines after the filled text.
    claw.requiredLevel = {3, 2};
    claw.requiredSkillExperience = {100, 50};
    claw.predecessor = "Bite";
    claw.predecessorLevel = 2;

    auto& teleport = AddSkill<game::TeleportSkill>("Home");
    // A teleport has no damage or buff time, so those two placeholders must stay in the text as
    // written.
    teleport.toolTip = "{NAME} {DAMAGE} {BUFFTIME} {COOLDOWN}";
    teleport.cooldown = {60, 0};

    struct Case {
        const ScriptableSkill* skill;
        int level;
        bool requirements;
        std::string expected;
    };
    const Case cases[] = {
        {&passive, 1, false, "20|5|3|2|12|38|1|0|1.50"},
        {&passive, 2, false, "30|5|4|4|38|38|1|0|1.50"},
        {&buff, 2, false, "Cry Lv.2 lasts  2m, 1.01"},
        {&claw, 2, false, "Claw 2: 26 dmg, cast  0.5s, cd  1m 30s, 2.5 m, 1.25 s, 15 mp"},
        {&claw, 1, true,
         "Claw 1: 20 dmg, cast  0.5s, cd  1m 15s, 2.5 m, 1 s, 10 mp\n<b><i>Required Level: 3</i></b>\n<b><i>Required "
         "Skill Exp.: 100</i></b>\n<b><i>Required Skill: Bite Lv. 2 </i></b>\n"},
        {&teleport, 1, false, "Home {DAMAGE} {BUFFTIME}  1m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.skill->ToolTip(c.level, c.requirements), c.expected) << c.skill->name() << " " << c.level;
}

TEST_F(SkillData, an_unlearned_skill_shows_level_one_values_and_level_zero_numbers_follow_their_formulas) {
    auto& claw = AddSkill<game::DoubleClawSkill>("Claw");
    claw.toolTip = "Lv.{LEVEL} {DAMAGE}";
    claw.damage = {20, 6};
    claw.castTime = {1, 0.5f};
    claw.manaCosts = {10, 5};
    // A skill made from an asset that is not learned by default starts at level 0. Its tooltip is
    // raised to level 1, so that a player sees what the first upgrade would give.
    game::Skill skill(claw);
    EXPECT_EQ(skill.level, 0);
    EXPECT_EQ(skill.ToolTip(false), "Lv.1 20");
    EXPECT_FLOAT_EQ(skill.castTime(), 0.5f);  // 1 + 0.5 x (0 - 1)
    // The formula gives 10 - 5 = 5 at level 0, but whole-number values do not fall below their
    // base, unlike the cast time above.
    EXPECT_EQ(skill.manaCosts(), 10);
}

}  // namespace
