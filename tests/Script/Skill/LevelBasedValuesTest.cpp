/*
 * Pins down how numbers grow with a level and how experience, combat and the level component use
 * them. A value is its base plus a bonus for each level above 1, and those results feed the
 * experience maximum and the damage and defense sums. The experience tests share one fixture that
 * wires a level to an experience component and counts level-ups. Components are linked by hand, so
 * a level must hold its final values before anything reads it.
 */
#include <gtest/gtest.h>

#include "Script/Skill/Combat.h"
#include "Script/Skill/Experience.h"
#include "Script/Skill/ExperienceReward.h"
#include "Script/Skill/Level.h"
#include "Script/Skill/LevelBased.h"
#include "engine/core/SceneObject.h"
#include "support/EngineFixture.h"

using namespace engine;
using game::Experience;
using game::Level;

namespace {

// At level 0 the formula gives 5 + 2 x (0 - 1) = 3. The integer kinds hold that at the base of 5,
// while the float kind returns 3 as it is.
TEST(LevelBasedValues, integers_never_drop_below_their_base_and_floats_are_not_clamped) {
    const game::LevelBasedInt i{5, 2};
    const game::LevelBasedLong l{5'000'000'000LL, 2};
    const game::LevelBasedFloat f{5, 2};
    EXPECT_EQ(i.Get(0), 5);
    EXPECT_EQ(i.Get(1), 5);
    EXPECT_EQ(i.Get(3), 9);
    EXPECT_EQ(l.Get(0), 5'000'000'000LL);
    EXPECT_EQ(l.Get(3), 5'000'000'004LL);
    EXPECT_FLOAT_EQ(f.Get(0), 3);
    EXPECT_FLOAT_EQ(f.Get(3), 9);
}

// Each level of difference moves the reward by 10 %, within 0 and twice the amount. Level 5
// against 30 would be +250 % but stops at 200, and 30 against 5 stops at 0. For 15 at 1 against 6
// the result is 15 x 1.5 = 22.5, and the half goes to the even 22.
TEST(LevelBasedValues, rewards_are_balanced_by_the_level_difference_rounding_halves_to_even) {
    struct Case {
        long long reward;
        int attacker, victim;
        long long expected;
    };
    for (const Case& c : {Case{100, 5, 8, 130}, Case{100, 5, 30, 200}, Case{100, 30, 5, 0}, Case{15, 1, 6, 22},
                          Case{100, 5, 5, 100}})
        EXPECT_EQ(Experience::BalanceReward(c.reward, c.attacker, c.victim), c.expected)
            << c.reward << " " << c.attacker << " vs " << c.victim;
}

class ExperienceTrack : public testing_support::EngineFixture {
protected:
    // The maximum is set before OnValidate, which limits the current level to it. The listener
    // adds to the fixture's one counter, so level-ups of every object made in the same test are
    // summed.
    Experience& Make(int current, int max) {
        auto& obj = SceneObject::Create("Hero");
        auto& level = obj.AddComponent<Level>();
        level.max = max;
        level.current = current;
        level.OnValidate();
        auto& xp = obj.AddComponent<Experience>();
        xp.level = &level;
        xp.onLevelUp.AddListener([this] { ++levelUps; });
        return xp;
    }
    int levelUps = 0;
};

TEST_F(ExperienceTrack, a_gain_levels_up_once_per_level_and_is_capped_at_the_top) {
    Experience& xp = Make(1, 3);
    xp.setCurrent(35);
    EXPECT_EQ(xp.level->current, 3);
    EXPECT_EQ(xp.current(), 5);  // 35 - 10 - 20
    EXPECT_EQ(levelUps, 2);

    Experience& capped = Make(1, 3);
    // Two level-ups use 10 + 20 and leave 70, more than level 3 can hold. With no level above, the
    // rest is cut to 30.
    capped.setCurrent(100);
    EXPECT_EQ(capped.level->current, 3);
    EXPECT_EQ(capped.current(), 30);  // the level-3 maximum
    EXPECT_FLOAT_EQ(capped.Percent(), 1);
}

TEST_F(ExperienceTrack, a_decrease_never_loses_a_level_and_death_costs_a_rounded_share) {
    Experience& xp = Make(3, 5);
    xp.setCurrent(20);
    xp.setCurrent(-5);
    EXPECT_EQ(xp.current(), 0);
    EXPECT_EQ(xp.level->current, 3);

    xp.setCurrent(10);
    xp.OnDeath();  // 5 % of 30 = 1.5, rounded to 2
    EXPECT_EQ(xp.current(), 8);
    // Together with the 1.5 above, this 0.5 shows that halves go to the even number: plain
    // rounding up would cost 1 here.
    Experience& first = Make(1, 5);
    first.setCurrent(4);
    first.OnDeath();  // 5 % of 10 = 0.5, rounded to 0
    EXPECT_EQ(first.current(), 4);
}

TEST_F(ExperienceTrack, a_kill_pays_the_balanced_reward_and_an_enemy_without_a_level_counts_as_level_1) {
    Experience& xp = Make(1, 10);
    // A flat maximum of 1000 keeps the gains below a level-up. With the usual 10 at level 1, the
    // first reward of 13 would already raise the level and change the remainder.
    xp._max = {1000, 0};
    auto& boar = SceneObject::Create("Boar");
    boar.AddComponent<game::ExperienceReward>().amount = 10;
    auto& boarLevel = boar.AddComponent<Level>();
    boarLevel.max = 10;
    boarLevel.current = 4;
    xp.OnKilledEnemy(&boar);
    EXPECT_EQ(xp.current(), 13);  // three levels above: x 1.3

    auto& stray = SceneObject::Create("Stray");
    stray.AddComponent<game::ExperienceReward>().amount = 10;
    // Counted as level 1, the stray equals the killer's level, so its 10 is paid unchanged: 13 +
    // 10 = 23.
    xp.OnKilledEnemy(&stray);
    EXPECT_EQ(xp.current(), 23);
    EXPECT_TRUE(LoggedContaining("Stray pays experience but has no Level"));

    xp.OnKilledEnemy(&SceneObject::Create("Rock"));  // no reward, nothing
    EXPECT_EQ(xp.current(), 23);
}

// Gives fixed bonuses through the combat interface, so that each ring found adds exactly 3 damage
// and 1 defense.
class Ring : public engine::Behaviour, public game::ICombatBonus {
public:
    int GetDamageBonus() override { return 3; }
    int GetDefenseBonus() override { return 1; }
};

TEST_F(ExperienceTrack, combat_adds_the_bonuses_of_its_object_and_children_to_its_base_values_at_its_level) {
    auto& fighter = SceneObject::Create("Fighter");
    // The object stays inactive until both rings, the level and the base damage are in place, so
    // activation finds a complete fighter.
    fighter.SetActive(false);
    auto& level = fighter.AddComponent<Level>();
    level.max = 5;
    level.current = 3;
    SceneObject::Create("Hand", &fighter).AddComponent<Ring>();
    fighter.AddComponent<Ring>();
    auto& combat = fighter.AddComponent<game::Combat>();
    combat.level = &level;
    combat.baseDamage = {10, 2};
    fighter.SetActive(true);
    EXPECT_EQ(combat.bonusComponents.size(), 2u);
    EXPECT_EQ(combat.damage(), 10 + 2 * 2 + 3 + 3);
    // The base defense is not set here, so its default supplies the first 1 and the two rings the
    // rest.
    EXPECT_EQ(combat.defense(), 1 + 1 + 1);
}

TEST(LevelComponent, content_values_are_kept_within_one_and_the_maximum) {
    Level level;
    level.max = 4;
    for (auto [given, kept] : {std::pair{0, 1}, {-3, 1}, {3, 3}, {9, 4}}) {
        level.current = given;
        level.OnValidate();
        EXPECT_EQ(level.current, kept) << given;
    }
}

}  // namespace
