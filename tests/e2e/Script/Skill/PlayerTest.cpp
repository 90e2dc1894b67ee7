/*
 * Puts a player animal into a live content world and checks its level, mana, revive, death and
 * movement rules against the animal controller, the saved values and the recorded events. Create
 * opens the world, spawns an animal and runs its first frame; the tests then call Player and step
 * time where an effect is delayed. Level and experience live both in the player and in
 * PlayerPrefsKey, so the tests compare both sides. A value saved before Create is what the new
 * player starts from.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Player.h"
#include "Script/support/RunState.h"
#include "engine/render/ParticleSystem.h"
#include "engine/util/PreferenceStore.h"
#include "e2e/ContentWorld.h"

using namespace engine;
using game::AnimalType;
using game::Player;
using game::PlayerPrefsKey;

namespace {

class PlayerAnimal : public animal_test::ContentWorld {
protected:
    // Run-time state the tests change is put back when each ends.
    game_test::RunStateGuard runState_;

    // Opens the world and creates player animal n; its first run has happened when this returns.
    Player& Create(int n = 0, float x = 30, float z = 30) {
        // A test may call Create several times; the world opens on the first call and later
        // animals join it.
        if (!opened_) Open();
        opened_ = true;
        SceneObject& obj = Spawn("GameScene/Animal" + std::to_string(n), x, z);
        Step();
        Player* p = obj.GetComponent<Player>();
        EXPECT_NE(p, nullptr);
        // The newest player takes over the shared instance, also when earlier ones are still in
        // the world.
        EXPECT_EQ(Player::Instance.get(), p);
        return *p;
    }
    // Picks out the progression events in the order they were sent, checks their two fixed fields
    // and returns the level names, such as "Level_2".
    std::vector<std::string> LevelEvents() const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (e.kind == analytics::EventKind::Progression) {
                EXPECT_EQ(e.fields.value("progression01", ""), "Player");
                EXPECT_EQ(e.fields.value("status", ""), "Complete");
                out.push_back(e.fields.value("progression02", ""));
            }
        return out;
    }
    // Returns the player's own stat by reference, so SetValue on it changes the live health. The
    // stat must exist, as the lookup is dereferenced unchecked.
    animal::Stat& Health(Player& p) { return *p.mStats->Stat_Get("Health"); }
    bool opened_ = false;
};

TEST_F(PlayerAnimal, a_fresh_player_gets_the_first_level_values_of_the_save_keys) {
    Player& p = Create(0);
    EXPECT_EQ(p.CurrentLevel, 1);
    EXPECT_FLOAT_EQ(p.CurrentExp, 1);  // the save layer's default experience
    EXPECT_FLOAT_EQ(p.skillExperience, 0);
    EXPECT_FLOAT_EQ(p.CurrentMana, 100);
    EXPECT_EQ(p.MaxLevel, 50);
    // 3 x attribute level 1 + 15 x level 1 + base health 100; (base attack 10 + 1) + (1 + 2).
    EXPECT_FLOAT_EQ(Health(p).MaxValue(), 118);
    EXPECT_FLOAT_EQ(p.Health(), 118);
    EXPECT_FLOAT_EQ(p.attackVar->Value, 14);
    // Twice the normal attack: 2 x 14.
    EXPECT_FLOAT_EQ(p.doubleAttackVar->Value, 28);
    EXPECT_NE(p.playerSkin.get(), nullptr);
}

// Each kind of animal gets the speed sets of its kind, gear i at MaxSpeed() + i (1.005 at level 1
// with attribute 3 at 1).
TEST_F(PlayerAnimal, every_speed_set_of_the_animal_kind_gets_max_speed_plus_the_gear_index) {
    struct Case {
        int template_;
        AnimalType type;
        std::vector<std::string> sets;
    };
    const Case cases[] = {
        {0, AnimalType::Land, {"Ground"}},
        {1, AnimalType::Aquatic, {"Swim", "Underwater"}},
        {2, AnimalType::Amphibians, {"Ground", "Swim", "Underwater"}},
        {3, AnimalType::Fly, {"Ground", "Fly", "Swim"}},
    };
    for (const Case& c : cases) {
        // The earlier animals stay in the world, so each new one gets its own place, at x = 20,
        // 30, 40 and 50.
        Player& p = Create(c.template_, 20.0f + 10.0f * c.template_, 30);
        EXPECT_EQ(p.animalType, c.type);
        for (const std::string& name : c.sets) {
            animal::SpeedSet* set = p.mAnimal->SpeedSet_Get(name);
            ASSERT_NE(set, nullptr) << name;
            // Holds three gears; a speed set with a fourth would need a longer array here.
            const float expected[] = {1.005f, 2.005f, 3.005f};
            for (std::size_t i = 0; i < set->Speeds.size(); ++i)
                EXPECT_FLOAT_EQ(set->Speeds[i].Vertical, expected[i]) << c.template_ << " " << name << " " << i;
        }
    }
}

TEST_F(PlayerAnimal, a_gain_to_the_level_need_levels_up_once_with_nothing_left) {
    Player& p = Create();
    // Starts below the maximum, so that the heal on level-up can be seen.
    Health(p).SetValue(50);
    // The player starts with 1 experience, so 1 + 359 meets the need of 360 exactly and leaves 0.
    p.AddLevelExp(359);
    EXPECT_EQ(p.CurrentLevel, 2);
    EXPECT_FLOAT_EQ(p.CurrentExp, 0);
    EXPECT_FLOAT_EQ(PlayerPrefsKey::MaxExp(), 1080);
    EXPECT_EQ(PlayerPrefsKey::PlayerLevel(), 2);
    EXPECT_FLOAT_EQ(PlayerPrefsKey::PlayerCurrentExp(), 0);
    // 3 x attribute level 1 + 15 x level 2 + base health 100.
    EXPECT_FLOAT_EQ(Health(p).MaxValue(), 133);
    EXPECT_FLOAT_EQ(p.Health(), 133) << "a level-up heals to the new maximum";
    // One level-up sends two events: one from the outer call and one from the nested call that
    // gets the remaining 0. Both are sent after the level has risen.
    EXPECT_EQ(LevelEvents(), (std::vector<std::string>{"Level_2", "Level_2"}));
}

// 2001 experience at level 1 passes 360 and 1080: level 3 with 561 left, and every nested call sends
// its event after the level-ups, so all three name the final level.
TEST_F(PlayerAnimal, a_large_gain_passes_several_levels_and_every_event_names_the_final_level) {
    Player& p = Create();
    // Lowered so that the refill by the level-ups shows.
    p.CurrentMana = 10;
    p.AddLevelExp(2000);
    EXPECT_EQ(p.CurrentLevel, 3);
    // 2001 - 360 = 1641, and 1641 - 1080 = 561, which is not enough for a further level.
    EXPECT_FLOAT_EQ(p.CurrentExp, 561);
    EXPECT_FLOAT_EQ(PlayerPrefsKey::PlayerCurrentExp(), 561);
    EXPECT_EQ(PlayerPrefsKey::PlayerLevel(), 3);
    EXPECT_FLOAT_EQ(p.CurrentMana, 100);
    // Two levels more add 2 to the first level's attack of 14.
    EXPECT_FLOAT_EQ(p.attackVar->Value, 16);
    EXPECT_EQ(LevelEvents(), (std::vector<std::string>{"Level_3", "Level_3", "Level_3"}));
}

TEST_F(PlayerAnimal, at_the_level_cap_gains_change_nothing_and_send_nothing) {
    // Must be saved before Create, since the player reads its level when it starts.
    PlayerPrefsKey::SetPlayerLevel(49);
    Player& p = Create();
    ASSERT_EQ(p.CurrentLevel, 49);
    p.AddLevelExp(1e7f);
    EXPECT_EQ(p.CurrentLevel, 50);
    // Whatever experience was left on reaching the cap is kept as the reference: a later gain must
    // neither add to it nor send an event.
    const float left = p.CurrentExp;
    const auto sent = LevelEvents().size();
    EXPECT_EQ(sent, 1u) << "the nested call at the cap sends nothing";
    p.AddLevelExp(500);
    EXPECT_EQ(p.CurrentLevel, 50);
    EXPECT_FLOAT_EQ(p.CurrentExp, left);
    EXPECT_EQ(LevelEvents().size(), sent);
}

TEST_F(PlayerAnimal, mana_and_skill_experience) {
    Player& p = Create();
    p.CurrentMana = 90;
    p.AddMana(30);
    // 90 + 30 would be 120; the gain is cut at the maximum of 100.
    EXPECT_FLOAT_EQ(p.CurrentMana, 100);
    p.AddSkillExp(150);
    p.AddSkillExp(25);
    // Gains add up and reach the store without a separate save call. The fallback of -1 would
    // reveal a key that was never written.
    EXPECT_FLOAT_EQ(rt().prefs().GetFloat("PlayerSkillExp", -1), 175);
}

// A land animal is restored at once; an aquatic one stays dead for 3 s and is sent home.
TEST_F(PlayerAnimal, revive_restores_a_land_animal_at_once_and_an_aquatic_one_after_three_seconds) {
    for (int n : {0, 1}) {
        Player& p = Create(n, 20.0f + 20.0f * n, 40);
        animal::Animal& a = *p.mAnimal;
        Health(p).SetValue(0);
        a.State_Force(animal::StateID::Death);
        // Death has to switch off the health stat and the attack mode first, or the checks after
        // the revive would pass without it doing anything.
        ASSERT_FALSE(Health(p).Active());
        ASSERT_FALSE(a.Mode_Get(animal::ModeID::Attack1)->active);
        // The flag starts as the opposite of what is expected afterwards, so Revive has to write
        // it in both cases: true to false for the land animal, false to true for the aquatic one.
        PlayerPrefsKey::isHomePostion = n == 0;
        p.Revive();
        if (n == 1) {
            EXPECT_TRUE(PlayerPrefsKey::isHomePostion);
            // 2.9 s and then 0.2 s more fall on either side of the 3 s delay.
            Advance(2.9f);
            EXPECT_EQ(a.ActiveStateID(), animal::StateID::Death);
            EXPECT_FLOAT_EQ(p.Health(), 0);
            Advance(0.2f);
        } else {
            EXPECT_FALSE(PlayerPrefsKey::isHomePostion);
        }
        EXPECT_NE(a.ActiveStateID(), animal::StateID::Death) << n;
        EXPECT_TRUE(Health(p).Active());
        EXPECT_FLOAT_EQ(p.Health(), Health(p).MaxValue()) << n;
        for (auto& mode : a.modes) EXPECT_TRUE(mode.active) << n << " " << mode.Name;
        EXPECT_TRUE(a.enabled());
    }
}

TEST_F(PlayerAnimal, a_forced_death_comes_five_seconds_later_unless_cancelled) {
    Player& p = Create();
    p.ForceDeath();
    p.CancelForceDeath();
    // Longer than the five seconds, so a death that was not cancelled would have come by now.
    Advance(6);
    EXPECT_NE(p.mAnimal->ActiveStateID(), animal::StateID::Death);
    p.ForceDeath();
    Advance(4.9f);
    EXPECT_NE(p.mAnimal->ActiveStateID(), animal::StateID::Death);
    Advance(0.2f);
    EXPECT_EQ(p.mAnimal->ActiveStateID(), animal::StateID::Death);
    // Both requests are logged at once, the cancelled one too; the delayed line appears only for
    // the one that ran its full time.
    EXPECT_EQ(CountLogged("ForceDeath"), 2);
    EXPECT_EQ(CountLogged("DelayDeath"), 1);
}

TEST_F(PlayerAnimal, special_actions_reach_the_controller) {
    Player& p = Create();
    animal::Animal& a = *p.mAnimal;
    p.SetHawl();
    EXPECT_EQ(a.ActiveModeID(), animal::ModeID::Action);
    EXPECT_EQ(a.ActiveAbilityIndex(), 20);
    // Ends the action that SetHawl started, so that it does not hold the controller when the
    // attack is asked for.
    a.Mode_Interrupt();
    p.SetDoubleAttack();
    EXPECT_EQ(a.ActiveModeID(), animal::ModeID::Attack1);
    EXPECT_EQ(a.ActiveAbilityIndex(), 3);
    p.SpeedChange(3);
    EXPECT_EQ(a.CurrentSpeedIndex(), 3);
    p.SetAnimalSprint(true);
    EXPECT_TRUE(a.Sprint());
    EXPECT_TRUE(Logged(LogLevel::Debug, "========SetAnimalSprint = True"));
    // The rush pushes the animal off the ground.
    Step(60);
    const float before = p.transform().position().y;
    p.SetRush();
    Step(3);
    EXPECT_GT(p.transform().position().y, before + 0.02f);
}

TEST_F(PlayerAnimal, the_fly_trail_shows_only_while_flying) {
    Player& p = Create(3);
    auto* left = p.effectManager->Effects.at(0).Instance.get();
    ASSERT_NE(left, nullptr);
    // The call checks the state at that moment: on the ground a request to show the trail has no
    // effect.
    p.SetFlyTrail(true);
    EXPECT_FALSE(left->activeSelf()) << "on the ground";
    p.mAnimal->SetFlying(true);
    // The controller needs a frame to enter the fly state, and the trail has to be asked for again
    // after that.
    Step();
    ASSERT_EQ(p.mAnimal->ActiveStateID(), animal::StateID::Fly);
    p.SetFlyTrail(true);
    EXPECT_TRUE(left->activeSelf());
    EXPECT_TRUE(left->GetComponent<ParticleSystem>()->isPlaying());
    p.SetFlyTrail(false);
    EXPECT_FALSE(left->activeSelf());
}

}  // namespace
