#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Script/AI/AnimalStats.h"
#include "Script/AI/AnimalStatsTest.h"
#include "Script/AI/SpawnManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Player.h"
#include "engine/physics/Collider.h"
#include "content/Effects/EffectTemplates.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/util/PreferenceStore.h"
#include "engine/util/Random.h"
#include "e2e/ContentWorld.h"
#include "packages/hudnav/HUDNavigation.h"
#include "packages/pool/SpawnPool.h"

using namespace engine;
using game::AnimalLevel;
using game::AnimalStats;
using game::PlayerPrefsKey;

namespace {

// A creature with nothing but what the level roll and the attack need, so that thousands are cheap.
float g_defaultAttack = 20;
void BuildBareCreature(SceneObject& root) {
    root.AddComponent<animal::Stats>().AddStat("Health", 100);
    auto& a = root.AddComponent<animal::Animal>();
    a.speedSets.push_back({"Ground", {{"Walk", 1, 1, 180}}});
    auto& jaw = SceneObject::Create("Jaw", &root);
    jaw.AddComponent<SphereCollider>().setIsTrigger(true);
    auto& trigger = jaw.AddComponent<animal::AttackTrigger>();
    auto& look = root.AddComponent<MeshRenderer>();
    auto& s = root.AddComponent<AnimalStats>();
    s.skinRender = &look;
    s.DefaultAttack = g_defaultAttack;
    s.aiAttack = &trigger;
    s.HealthMax = 100;
}

class CreatureStats : public animal_test::ContentWorld {
protected:
    void SetUp() override {
        ContentWorld::SetUp();
        Templates::Register("AnimalStatsTest/Bare", BuildBareCreature);
    }
    AnimalStats& Bare() {
        SceneObject& o = Instantiate(*Templates::Find("AnimalStatsTest/Bare"), Vector3{10, 50, 10}, Quaternion{});
        return *o.GetComponent<AnimalStats>();
    }
    // A creature from its real template, standing still (its brain off) at (x, z). Its first frames
    // run first: before the first visibility pass it reads as out of view and has its scripts
    // switched off and on again.
    AnimalStats& Creature(const std::string& name, float x = 32, float z = 40) {
        SceneObject& o = Spawn("Enemy/" + name, x, z, 180);
        auto* s = o.GetComponent<AnimalStats>();
        EXPECT_NE(s, nullptr);
        Step(2);
        s->aiBrain->setEnabled(false);
        return *s;
    }
    game::Player& PlayerAnimal(float x = 32, float z = 36) {
        SceneObject& o = Spawn("GameScene/Animal0", x, z);
        Step();
        return *o.GetComponent<game::Player>();
    }
    // The main camera of the world, placed at `at` and looking along `forward`.
    void Look(Vector3 at, Vector3 forward) {
        Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        cam->transform().setPosition(at);
        cam->transform().setForward(forward);
    }
    int Count(const std::string& design) const {
        auto all = DesignEvents();
        return static_cast<int>(std::count(all.begin(), all.end(), design));
    }
};

// With a seeded generator the ranks come out near 70 / 20 / 10 %.
TEST_F(CreatureStats, creatures_roll_normal_elite_and_boss_about_seven_two_one) {
    Open({.services = false});
    Random::InitState(2024);
    int counts[3] = {};
    const int n = 2000;
    for (int i = 0; i < n; ++i) {
        AnimalStats& s = Bare();
        ++counts[static_cast<int>(s.AnimalLevel)];
        DestroyImmediate(s.sceneObject());
    }
    EXPECT_NEAR(counts[0], 0.7 * n, 60);
    EXPECT_NEAR(counts[1], 0.2 * n, 50);
    EXPECT_NEAR(counts[2], 0.1 * n, 40);
}

// The attack is worked out in single precision, one rounding per step, then rounded up: at level 4
// an attack of 25 gives 28 (in double precision it would give 29), at level 37 an attack of 100 gives
// 212 (double: 211).
TEST_F(CreatureStats, the_attack_scales_with_the_player_level_in_single_precision) {
    Open({.services = false});
    // A seed whose first draw rolls each rank.
    auto seedFor = [](AnimalLevel want) {
        for (std::uint32_t seed = 1;; ++seed) {
            Random::InitState(seed);
            const float r = Random::Range(0.0f, 100.0f);
            const AnimalLevel got = r < 70 ? AnimalLevel::Normal : (r < 90 ? AnimalLevel::Elite : AnimalLevel::Boss);
            if (got == want) return seed;
        }
    };
    struct Case {
        int level;
        float attack;
        float normal, elite;
    };
    const Case cases[] = {{10, 20, 26, 39}, {4, 25, 28, 42},   {3, 100, 109, 164}, {37, 100, 212, 317},
                          {40, 25, 55, 83}, {0, 20, 20, 30}, {50, 33, 83, 124}};
    for (const Case& c : cases) {
        PlayerPrefsKey::SetPlayerLevel(c.level);
        g_defaultAttack = c.attack;
        Random::InitState(seedFor(AnimalLevel::Normal));
        AnimalStats& normal = Bare();
        EXPECT_EQ(normal.AnimalLevel, AnimalLevel::Normal);
        EXPECT_EQ(normal.aiAttack->DamageValue(), c.normal) << c.level << " x " << c.attack;
        Random::InitState(seedFor(AnimalLevel::Elite));
        AnimalStats& elite = Bare();
        EXPECT_EQ(elite.AnimalLevel, AnimalLevel::Elite);
        EXPECT_EQ(elite.aiAttack->DamageValue(), c.elite) << c.level << " x " << c.attack;
        Random::InitState(seedFor(AnimalLevel::Boss));
        AnimalStats& boss = Bare();
        EXPECT_EQ(boss.AnimalLevel, AnimalLevel::Boss);
        const float b = boss.aiAttack->DamageValue();
        EXPECT_EQ(b, std::ceil(b));
        EXPECT_GE(b, std::floor(2 * c.normal) - 1);
        EXPECT_LE(b, std::ceil(3 * c.normal));
    }
    g_defaultAttack = 20;
}

TEST_F(CreatureStats, a_new_creature_shows_its_name_and_full_health) {
    Open();
    AnimalStats& deer = Creature("Deer");
    EXPECT_EQ(deer.NameText->text, "Deer") << "no translation: the creature name itself";
    EXPECT_EQ(deer.healthText->text, "80/80");
    EXPECT_FLOAT_EQ(deer.currentHealth, 80);
    EXPECT_FLOAT_EQ(deer.HealthStat->MaxValue(), 80);
    EXPECT_GE(deer.hideTime, 30);
    EXPECT_LE(deer.hideTime, 60);
}

// A real bite: the player's jaw is armed for the bite's hit window and hurts the deer once, however
// long it stays in contact; the next bite hurts again.
TEST_F(CreatureStats, an_attack_trigger_hurts_a_creature_once_per_contact) {
    Open();
    AnimalStats& deer = Creature("Deer", 32, 37.6f);
    game::Player& p = PlayerAnimal(32, 36);
    const float bite = p.attackVar->Value;
    ASSERT_FLOAT_EQ(bite, 14);
    ASSERT_TRUE(p.mAnimal->Mode_Activate(animal::ModeID::Attack1, 1));
    Advance(1);
    EXPECT_FLOAT_EQ(deer.currentHealth, 80 - bite);
    EXPECT_EQ(deer.healthText->text, "66/80");
    EXPECT_FLOAT_EQ(deer.healthSlider->value(), 66.0f / 80.0f);
    ASSERT_TRUE(p.mAnimal->Mode_Activate(animal::ModeID::Attack1, 1));
    Advance(1);
    EXPECT_FLOAT_EQ(deer.currentHealth, 80 - 2 * bite);
    // The double claw strikes with the double attack value.
    ASSERT_TRUE(p.mAnimal->Mode_Activate(animal::ModeID::Attack1, 3));
    Advance(1.2f);
    EXPECT_FLOAT_EQ(deer.currentHealth, 80 - 4 * bite);
}

// The player's animal carries a damage receiver: a creature's bite comes off its "Health" stat and the
// statistics' own damage is not used; at 0 it dies once and reports it once.
TEST_F(CreatureStats, a_bite_on_the_player_goes_through_its_damage_receiver) {
    Open();
    game::Player& p = PlayerAnimal(32, 36);
    AnimalStats& wolf = Creature("Wolf", 32, 37.7f);
    AnimalStats& mine = *p.sceneObject().GetComponent<AnimalStats>();
    const float bite = wolf.aiAttack->DamageValue();
    ASSERT_GT(bite, 0);
    ASSERT_TRUE(wolf.mAnimal->Mode_Activate(animal::ModeID::Attack1, 1));
    Advance(1.2f);
    EXPECT_FLOAT_EQ(p.Health(), 118 - bite);
    EXPECT_FLOAT_EQ(mine.currentHealth, mine.HealthMax);
    p.mStats->Stat_Get("Health")->SetValue(1);
    ASSERT_TRUE(wolf.mAnimal->Mode_Activate(animal::ModeID::Attack1, 1));
    Advance(1.2f);
    EXPECT_EQ(p.mAnimal->ActiveStateID(), animal::StateID::Death);
    EXPECT_EQ(Count("Player:Death"), 1);
    wolf.mAnimal->Mode_Activate(animal::ModeID::Attack1, 1);
    Advance(1.2f);
    EXPECT_EQ(Count("Player:Death"), 1);
}

// Without a receiver the statistics take the hit themselves; the player's never becomes IsDead, yet
// dies only once.
TEST_F(CreatureStats, a_dead_player_does_not_die_again_on_later_hits) {
    Open();
    game::Player& p = PlayerAnimal();
    AnimalStats& mine = *p.sceneObject().GetComponent<AnimalStats>();
    mine.Damage(500);
    mine.Damage(500);
    mine.Damage(1);
    EXPECT_EQ(Count("Player:Death"), 1);
    EXPECT_FALSE(mine.IsDead);
    EXPECT_FLOAT_EQ(mine.currentHealth, 0);
}

// With the spawner's effect pool in the scene: a creature shows a number for every change of its
// "Health" stat and every hit it survives, none for the killing hit or hits after death; the player
// shows only changes of more than 1.
TEST_F(CreatureStats, damage_numbers_skip_the_killing_hit_and_small_player_changes) {
    Open();
    auto& canvas = SceneObject::Create("HUD");
    canvas.AddComponent<Canvas>();
    SceneObject& anchor = SceneObject::Create("OtherUIPos", &canvas);
    auto& pool = SceneObject::Create("EffectPool").AddComponent<pool::SpawnPool>();
    pool.poolName = "EffectPool";
    for (auto& path : content::PooledEffectPaths()) pool.AddTemplate(*Templates::Find(path));
    SceneObject::Create("SpawnManager").AddComponent<game::SpawnManager>().OtherUIPos = anchor;
    Step();
    auto numbers = [](SceneObject& parent) {
        int n = 0;
        for (auto& c : parent.children()) n += c->name().rfind("HealthNum", 0) == 0 && c->activeSelf();
        return n;
    };

    AnimalStats& wolf = Creature("Wolf");
    SceneObject& display = *wolf.AnimalUITran;
    wolf.HealthStat->Modify(-0.5f);
    EXPECT_EQ(numbers(display), 1) << "a creature's small change shows";
    wolf.Damage(10);
    EXPECT_EQ(numbers(display), 2);
    wolf.Damage(1000);
    wolf.Damage(5);
    EXPECT_TRUE(wolf.IsDead);
    EXPECT_EQ(numbers(display), 2) << "no number for the killing hit or after death";

    game::Player& p = PlayerAnimal();
    animal::Stat& health = *p.mStats->Stat_Get("Health");
    health.Modify(-1);
    health.Modify(1);
    EXPECT_EQ(numbers(anchor), 0) << "the player's changes of 1 or less show nothing";
    health.Modify(-1.5f);
    EXPECT_EQ(numbers(anchor), 1);
}

// The killing hit is the one that leaves nothing (a hit equal to what is left kills); it pays the
// level experience x 1.5, the skill experience, the coins x 1.5 rounded half to even, and counts the
// kill under the creature's name and in the total.
TEST_F(CreatureStats, the_killing_hit_pays_the_player_and_counts_the_kill) {
    Open();
    PlayerPrefsKey::SetPlayerLevel(10);  // no level-up in between: experience adds up plainly
    game::Player& p = PlayerAnimal(10, 10);
    struct Case {
        const char* name;
        float health;
        int coins;       // paid
        float levelExp;  // paid
        float skillExp;
    };
    const Case cases[] = {{"Deer", 80, 4, 120, 60},  {"Rabbit", 30, 2, 45, 20}, {"Wolf", 120, 8, 150, 100},
                          {"Boar", 150, 10, 195, 120}, {"Bear", 260, 14, 330, 200}};
    int total = 0;
    float skill = 0;
    for (const Case& c : cases) {
        AnimalStats& s = Creature(c.name, 60, 60);
        const int coins = PlayerPrefsKey::GetGameCoins();
        const float exp = p.CurrentExp;
        s.Damage(c.health - 1);
        EXPECT_FALSE(s.IsDead) << c.name;
        EXPECT_EQ(s.healthText->text, "1/" + std::to_string(static_cast<int>(c.health)));
        s.Damage(1);
        ++total;
        skill += c.skillExp;
        EXPECT_TRUE(s.IsDead) << c.name;
        EXPECT_EQ(s.healthText->text, "0/" + std::to_string(static_cast<int>(c.health)));
        EXPECT_EQ(PlayerPrefsKey::GetGameCoins() - coins, c.coins) << c.name;
        EXPECT_FLOAT_EQ(p.CurrentExp - exp, c.levelExp) << c.name;
        EXPECT_EQ(rt().prefs().GetInt(std::string("Game_Kill_") + c.name, -1), 1) << c.name;
        EXPECT_EQ(PlayerPrefsKey::KillEnemy(), total);
        EXPECT_EQ(Count("enemy:TotalDeathNum:" + std::to_string(total)), 1);
        EXPECT_EQ(Count(std::string("enemy:death:") + c.name), 1);
        // Later hits change nothing.
        s.Damage(10);
        EXPECT_FLOAT_EQ(s.currentHealth, 0);
        EXPECT_EQ(PlayerPrefsKey::KillEnemy(), total);
    }
    EXPECT_FLOAT_EQ(rt().prefs().GetFloat("PlayerSkillExp", -1), skill);
    int resources = 0;
    for (auto& e : events)
        if (e.kind == analytics::EventKind::Resource) {
            ++resources;
            EXPECT_EQ(e.fields.value("flow", ""), "Source");
            EXPECT_EQ(e.fields.value("currency", ""), "Gold");
            EXPECT_EQ(e.fields.value("itemType", ""), "Reward");
            EXPECT_EQ(e.fields.value("itemId", ""), "AnimalDeath");
        }
    EXPECT_EQ(resources, 5);
    EXPECT_EQ(CountLogged("*******************SpawnXPUIEffect**********************"), 5);
}

TEST_F(CreatureStats, a_dead_creature_stops_hides_its_bar_and_marker_and_a_reset_brings_it_back) {
    Open();
    AnimalStats& wolf = Creature("Wolf");
    wolf.aiBrain->setEnabled(true);
    SceneObject* marker = wolf.sceneObject().FindChild("Marker");
    ASSERT_NE(marker, nullptr);
    wolf.Damage(1000);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_FALSE(wolf.aiBrain->enabled()) << "the corpse does not walk on";
    Advance(1.1f);
    EXPECT_TRUE(wolf.AnimalUITran->activeSelf());
    Advance(0.2f);
    EXPECT_FALSE(wolf.AnimalUITran->activeSelf());

    wolf.HealthStat->SetValue(10);
    wolf.ResetStats();
    EXPECT_FALSE(wolf.IsDead);
    EXPECT_FLOAT_EQ(wolf.currentHealth, 120);
    EXPECT_FLOAT_EQ(wolf.HealthStat->Value(), 120);
    EXPECT_TRUE(wolf.aiBrain->enabled());
    EXPECT_EQ(wolf.NameText->text, "Wolf");
    EXPECT_EQ(wolf.healthText->text, "120/120");
    EXPECT_TRUE(wolf.AnimalUITran->activeSelf()) << "a reused creature shows its display again";
    wolf.Damage(20);
    EXPECT_FLOAT_EQ(wolf.currentHealth, 100);
}

// Out of view a creature without a target switches its other scripts off (and back on in view); one
// with a target keeps running. Engine parts (body, colliders, renderer) stay on.
TEST_F(CreatureStats, out_of_view_a_creature_without_a_target_is_switched_off) {
    Open();
    AnimalStats& idle = Creature("Deer", 20, 40);
    AnimalStats& hunting = Creature("Wolf", 44, 40);
    hunting.aiControl->SetTarget(&idle.sceneObject());
    Step(2);
    ASSERT_TRUE(idle.IsVisible);
    Look({32, 30, -10}, {0, 0, -1});
    Step(3);
    EXPECT_FALSE(idle.IsVisible);
    EXPECT_FALSE(idle.IsActive);
    EXPECT_FALSE(idle.mAnimal->enabled());
    EXPECT_FALSE(idle.aiControl->enabled());
    EXPECT_TRUE(idle.enabled());
    EXPECT_TRUE(idle.rigid->enabled());
    EXPECT_TRUE(idle.skinRender->enabled());
    EXPECT_TRUE(hunting.IsActive);
    EXPECT_TRUE(hunting.mAnimal->enabled());
    Look({32, 30, 0}, {0, -0.5f, 1});
    Step(3);
    EXPECT_TRUE(idle.IsActive);
    EXPECT_TRUE(idle.mAnimal->enabled());
}

// A dead creature out of view is removed once it is 200 units from the camera; one at 199 stays.
// An auto-hide creature goes the same way once it has been hidden for its hide time.
TEST_F(CreatureStats, dead_or_long_hidden_creatures_far_from_the_camera_are_removed) {
    Open();
    AnimalStats& dead = Creature("Deer", 20, 40);
    AnimalStats& hidden = Creature("Rabbit", 44, 40);
    Ref<SceneObject> deadObj(&dead.sceneObject()), hiddenObj(&hidden.sceneObject());
    hidden.IsAutoHide = true;
    hidden.hideTime = 30;
    dead.Damage(1000);
    const Vector3 d = dead.transform().position();
    Look(d + Vector3{0, 0, -199}, {0, 0, -1});
    Step(3);
    EXPECT_TRUE(deadObj) << "199 units away";
    Look(d + Vector3{0, 0, -200.5f}, {0, 0, -1});
    Step(3);
    EXPECT_FALSE(deadObj);
    ASSERT_TRUE(hiddenObj);
    EXPECT_FALSE(hidden.IsActive);
    Advance(25);
    EXPECT_TRUE(hiddenObj) << "hidden for less than its hide time";
    Advance(6);
    EXPECT_FALSE(hiddenObj);
}

// A creature without a skinned renderer can never be seen: it counts as out of view, so it is switched
// off without a target and, dead and 200 units from the camera, handed back like any other.
TEST_F(CreatureStats, a_creature_without_a_skinned_renderer_counts_as_out_of_view_and_is_removed_when_dead) {
    Open();
    AnimalStats& deer = Creature("Deer", 20, 40);
    Ref<SceneObject> deerObj(&deer.sceneObject());
    deer.skinRender = nullptr;
    Step(2);
    EXPECT_FALSE(deer.IsVisible);
    EXPECT_FALSE(deer.IsActive);
    EXPECT_FALSE(deer.mAnimal->enabled());
    deer.Damage(1000);
    const Vector3 d = deer.transform().position();
    Look(d + Vector3{0, 0, -199}, {0, 0, 1});
    Step(3);
    EXPECT_TRUE(deerObj) << "199 units away";
    Look(d + Vector3{0, 0, -200.5f}, {0, 0, 1});
    Step(3);
    EXPECT_FALSE(deerObj);
}

// A marker on the creature's own root is its component switched off at death; the spawner's
// preparation of the pooled copy must switch it on again, as it does a marker on a child.
TEST_F(CreatureStats, a_marker_on_the_creature_root_is_switched_on_again_when_the_copy_is_spawned_anew) {
    Open();
    AnimalStats& wolf = Creature("Wolf");
    engine::Destroy(*wolf.sceneObject().FindChild("Marker"));
    Step();
    auto& marker = wolf.sceneObject().AddComponent<hudnav::HUDNavigationElement>();
    auto& spawner = SceneObject::Create("Spawner").AddComponent<game::SpawnManager>();
    wolf.Damage(1000);
    EXPECT_FALSE(marker.enabled());
    EXPECT_TRUE(wolf.sceneObject().activeSelf()) << "the creature itself stays";
    game::EnemyState type;
    type.EnemyName = "Wolf";
    spawner.SetEnemyState(wolf.sceneObject(), type);
    EXPECT_FALSE(wolf.IsDead);
    EXPECT_TRUE(marker.enabled());
}

TEST_F(CreatureStats, eating_removes_the_target_a_second_later_and_forgets_it) {
    Open();
    AnimalStats& wolf = Creature("Wolf");
    SceneObject& food = SceneObject::Create("Food");
    Ref<SceneObject> foodRef(&food);
    wolf.AIEat();  // no target: nothing
    wolf.aiControl->SetTarget(&food);
    wolf.AIEat();
    EXPECT_EQ(wolf.aiControl->Target(), nullptr);
    Advance(0.9f);
    EXPECT_TRUE(foodRef);
    Advance(0.2f);
    EXPECT_FALSE(foodRef);
}

TEST_F(CreatureStats, the_quest_trigger_counts_once_and_the_logging_hooks_write_their_lines) {
    Open({.services = false});
    AnimalStats& s = Bare();
    s.QusetTrigger();
    EXPECT_TRUE(s.isFind);
    s.OnAirAboveBegin();
    s.OnMovementDetected(true);
    s.OnMovementDetected(false);
    s.DebugString("hello");
    EXPECT_TRUE(Logged(LogLevel::Debug, "----OnAirAboveBegin------"));
    EXPECT_TRUE(Logged(LogLevel::Debug, "----OnMovementDetected------True"));
    EXPECT_TRUE(Logged(LogLevel::Debug, "----OnMovementDetected------False"));
    EXPECT_TRUE(Logged(LogLevel::Debug, "---------hello"));
}

// The older component pays and counts like the current one but sends no design events, and removes
// its dead at 100 units.
TEST_F(CreatureStats, the_older_statistics_pay_without_design_events_and_remove_at_one_hundred) {
    Open();
    game::Player& p = PlayerAnimal(10, 10);
    SceneObject& o = SceneObject::Create("OldDeer");
    o.SetActive(false);
    auto& look = SceneObject::Create("Body", &o).AddComponent<SkinnedMeshRenderer>();
    auto& old = o.AddComponent<game::AnimalStatsTest>();
    old.CreatureName = "OldDeer";
    old.HealthMax = 50;
    old.Coins = 5;
    old.skinRender = &look;
    o.transform().setPosition({32, Ground(32, 40), 40});
    o.SetActive(true);
    const int coins = PlayerPrefsKey::GetGameCoins();
    const float exp = p.CurrentExp;
    old.Damage(50);
    EXPECT_TRUE(old.IsDead);
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins() - coins, 8);
    EXPECT_FLOAT_EQ(p.CurrentExp - exp, 150);
    EXPECT_EQ(rt().prefs().GetInt("Game_Kill_OldDeer", 0), 1);
    EXPECT_EQ(Count("enemy:death:OldDeer"), 0);
    EXPECT_EQ(Count("enemy:TotalDeathNum:1"), 0);
    Ref<SceneObject> ref(&o);
    Look(o.transform().position() + Vector3{0, 0, -100.5f}, {0, 0, -1});
    Step(3);
    EXPECT_FALSE(ref);
}

}  // namespace
