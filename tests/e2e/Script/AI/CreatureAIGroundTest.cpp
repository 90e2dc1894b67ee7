/*
 * Checks what touch, terrain and water do to a creature's body and state. Collision tests build a
 * contact by hand and pass it to ManageCollision on a held creature, so health, push, sound and
 * recovery come from that one call. Pose tests either call the posing method directly or let Step
 * run the scene and test limits frame by frame. lastHit links hits and recoil: a blow sets it to
 * 50, while it is above zero further blows take no health, and TakeDamageAnim counts it down as
 * the jaw closes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CreatureWorld.h"
#include "Script/AI/SpinosaurusAI.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"

namespace {

using creature_test::CreatureWorld;
using engine::Vector3;
using game::CreatureAI;

class CreatureAIGround : public CreatureWorld {
protected:
    // A contact of `victim` with the collider at `path` under `attacker`, with a horizontal normal.
    engine::Collision contactWith(CreatureAI& victim, CreatureAI& attacker, const std::string& path,
                                  Vector3 point = {}) {
        // The contact pairs the victim's root collider with the attacker's part, and the part
        // decides the kind of blow. The normal points along +x, so a test reads the push from
        // velocity().x: positive along the normal, negative against it.
        engine::SceneObject* part = attacker.sceneObject().FindChild(path);
        EXPECT_TRUE(part) << path;
        engine::Collision col;
        col.gameObject = part;
        col.collider = part->GetComponent<engine::Collider>();
        engine::ContactPoint cp;
        cp.point = point;
        cp.normal = {1, 0, 0};
        cp.thisCollider = victim.sceneObject().FindChild("Armature/Spine/root")->GetComponent<engine::Collider>();
        cp.otherCollider = col.collider;
        col.contacts.push_back(cp);
        return col;
    }
    void strike(CreatureAI& victim, const engine::Collision& col) {
        // The last four arguments live in the derived class, so the victim has to be a
        // SpinosaurusAI; the reference cast throws for other types. Tests in which no blow lands
        // pass nullptr instead.
        auto& s = dynamic_cast<game::SpinosaurusAI&>(victim);
        victim.ManageCollision(col, victim.source, s.Rex2.get(), s.Hit_jaw.get(), s.Hit_head.get(), s.Hit_tail.get());
    }
    static int plays(const CreatureAI& c, int source) {
        return static_cast<int>(c.source[static_cast<std::size_t>(source)]->plays().size());
    }
};

constexpr const char* kJaw = "Armature/Spine/Neck/head/jaw";
constexpr const char* kHead = "Armature/Spine/Neck/head";
constexpr const char* kTail = "Armature/Spine/tail";
constexpr const char* kRoot = "Armature/Spine/root";

// Health lost works out as 10 for a meat-eating victim or 1 for a plant eater, times
// damageMultiplier / armor: 10 x 2 / 4 = 5 leaves 95, and 1 x 2 / 4 = 0.5 leaves 99.5.
struct HitCase {
    const char* name;
    const char* part;
    bool herbivorous = false;
    bool inWater = false;
    bool dead = false;
    float lastHit = 0;
    bool attacking = true;
    float health = 100;
    float damageMultiplier = 2;  // the attacker's
    float armor = 4;             // the victim's
    float eHealth = 100;
    bool eSounds = false;
    float ePush = 0;  // velocity gained along the contact normal (impulse / mass 1)
};

TEST_F(CreatureAIGround, hits_take_health_push_and_sound_by_the_striking_collider) {
    // A jaw blow pushes against the normal, -2 x 6.5 = -13, and head and tail blows along it, 4 x
    // 6.5 = 26. Health stops at 0: with both multipliers at 1 a plant eater loses 1, so 0.5 ends
    // at 0 rather than -0.5.
    const HitCase cases[] = {
        {.name = "a meat eater bitten", .part = kJaw, .eHealth = 95, .eSounds = true, .ePush = -2 * 6.5f},
        {.name = "a plant eater's head blow", .part = kHead, .herbivorous = true, .eHealth = 99.5f, .eSounds = true,
         .ePush = 4 * 6.5f},
        {.name = "a plant eater's tail blow", .part = kTail, .herbivorous = true, .eHealth = 99.5f, .eSounds = true,
         .ePush = 4 * 6.5f},
        {.name = "a meat eater's head blow", .part = kHead, .eHealth = 95, .eSounds = true, .ePush = 4 * 6.5f},
        {.name = "the body's root never hits", .part = kRoot, .eHealth = 100},
        {.name = "under water: damage and sound, no push", .part = kJaw, .inWater = true, .eHealth = 95, .eSounds = true},
        {.name = "within the recovery of a hit", .part = kJaw, .lastHit = 10, .eHealth = 100},
        {.name = "an attacker that does not attack", .part = kJaw, .attacking = false, .eHealth = 100},
        {.name = "a corpse is pushed but loses nothing", .part = kJaw, .dead = true, .health = 0, .eHealth = 0,
         .ePush = -2 * 6.5f},
        {.name = "a blow of 1 leaves 3 health at 2", .part = kTail, .herbivorous = true, .health = 3,
         .damageMultiplier = 1, .armor = 1, .eHealth = 2, .eSounds = true, .ePush = 4 * 6.5f},
        {.name = "a blow of 1 leaves 0.5 health at 0", .part = kTail, .herbivorous = true, .health = 0.5f,
         .damageMultiplier = 1, .armor = 1, .eHealth = 0, .eSounds = true, .ePush = 4 * 6.5f},
    };
    for (const HitCase& c : cases) {
        Place("victim", 100, 128);
        Place("attacker", 140, 128, 270);
        Build();
        CreatureAI& v = Creature("victim");
        CreatureAI& a = Creature("attacker");
        Hold(v);
        Hold(a);
        // Zeroed after Build, so the velocity measured below is the push alone; with a mass of 1
        // it equals the impulse.
        v.body->setVelocity({});
        v.Herbivorous = c.herbivorous;
        v.IsInWater = c.inWater;
        v.IsDead = c.dead;
        v.lastHit = c.lastHit;
        v.Health = c.health;
        v.ArmorMultiplier = c.armor;
        a.OnAttack = c.attacking;
        a.DamageMultiplier = c.damageMultiplier;
        const int voice = plays(v, 0), body = plays(v, 1);
        strike(v, contactWith(v, a, c.part));
        EXPECT_NEAR(v.Health, c.eHealth, 1e-4) << c.name;
        EXPECT_EQ(plays(v, 0) > voice && plays(v, 1) > body, c.eSounds) << c.name;
        EXPECT_NEAR(v.body->velocity().x, c.ePush, 1e-3) << c.name;
        // A corpse counts as hit as well and gets a recovery of 50, though it loses no health. A
        // blow during recovery leaves the count as it was: 10 stays 10.
        const bool hit = c.lastHit == 0 && c.attacking && std::string(c.part) != kRoot;
        EXPECT_EQ(v.lastHit, hit ? 50 : c.lastHit) << c.name;
        EXPECT_EQ(v.objCOL.get(), &a.sceneObject()) << c.name;
        placed.clear();
    }
}

TEST_F(CreatureAIGround, a_second_hit_within_the_recovery_only_turns_the_creature_toward_the_attacker) {
    Place("victim", 100, 128);
    Place("attacker", 140, 128, 270);
    Build();
    CreatureAI& v = Creature("victim");
    CreatureAI& a = Creature("attacker");
    Hold(v);
    Hold(a);
    a.OnAttack = true;
    strike(v, contactWith(v, a, kJaw));
    EXPECT_EQ(v.Health, 90);
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "sss == jaw"));
    // Cleared between the blows because the first may have set them. angleAdd is read after the
    // first blow too, so what follows belongs to the second alone. lastHit is still 50, since
    // nothing counts it down between the two calls.
    v.lookTGT = {};
    v.avoidTime = 0;
    const float widened = v.angleAdd;
    strike(v, contactWith(v, a, kJaw));
    EXPECT_EQ(v.Health, 90);
    EXPECT_EQ(v.lookTGT, a.transform().position());
    EXPECT_EQ(v.avoidTime, 45);
    EXPECT_EQ(v.angleAdd, widened + 1);
}

TEST_F(CreatureAIGround, a_corpse_that_is_eaten_is_nudged_at_most_once_every_25_frames) {
    Place("corpse", 100, 128);
    Place("eater", 140, 128, 270);
    Build();
    CreatureAI& corpse = Creature("corpse");
    CreatureAI& eater = Creature("eater");
    Hold(corpse);
    Hold(eater);
    corpse.IsDead = true;
    corpse.Health = 0;
    // With the eater constrained, its jaw gives a push of 1 instead of the bite's 13, and a
    // recovery of 25 instead of 50.
    eater.IsConstrained = true;
    corpse.body->setVelocity({});
    strike(corpse, contactWith(corpse, eater, kJaw));
    EXPECT_NEAR(corpse.body->velocity().x, -1, 1e-4);  // a unit impulse against the normal, mass 1
    EXPECT_EQ(corpse.lastHit, 25);
    // The recovery is still 25, so this contact adds nothing; another nudge would read -2.
    strike(corpse, contactWith(corpse, eater, kJaw));
    EXPECT_NEAR(corpse.body->velocity().x, -1, 1e-4);
}

// Fights started by touch: an outside-driven attacker and a member of its species contest; a
// corpse is never drawn in, so its removal countdown goes on.
TEST_F(CreatureAIGround, touching_while_attacking_from_outside_starts_a_contest_but_never_with_a_corpse) {
    Place("driven", 100, 128);
    Place("other", 140, 128, 270);
    Place("corpse", 180, 128, 270);
    Build();
    CreatureAI& d = Creature("driven");
    CreatureAI& o = Creature("other");
    CreatureAI& corpse = Creature("corpse");
    for (auto* c : {&d, &o, &corpse}) Hold(*c);
    d.UseAI = false;
    d.OnAttack = true;
    // The root collider deals no damage, so the contest comes from the touch itself. This one call
    // writes the state and budget of both creatures.
    d.ManageCollision(contactWith(d, o, kRoot), d.source, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(d.behavior, "Contest");
    EXPECT_EQ(o.behavior, "Contest");
    EXPECT_EQ(d.behaviorCount, 500);
    EXPECT_EQ(o.behaviorCount, 500);
    EXPECT_EQ(o.objTGT.get(), &d.sceneObject());

    corpse.Health = 0;
    corpse.IsDead = true;
    corpse.behavior = "Dead";
    corpse.behaviorCount = -7000;
    // d still holds 500 from the first contest; once zeroed, it would show a new one. The corpse's
    // -7000 would likewise turn into 500.
    d.behaviorCount = 0;
    d.ManageCollision(contactWith(d, corpse, kRoot), d.source, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(corpse.behaviorCount, -7000);
    EXPECT_EQ(corpse.behavior, "Dead");
    EXPECT_EQ(d.behaviorCount, 0);
}

TEST_F(CreatureAIGround, a_wall_touched_above_half_the_withers_starts_an_avoidance_turn) {
    engine::SceneObject* wall = nullptr;
    extras = [&] {
        wall = &engine::SceneObject::Create("Wall");
        wall->transform().setPosition({120, 10, 128});
        wall->AddComponent<engine::BoxCollider>();
    };
    Place("A", 100, 128);
    Build();
    CreatureAI& a = Creature("A");
    Hold(a);
    const Vector3 p = a.transform().position();
    // Heights are fractions of withersSize above the creature's position. Half itself is still too
    // low; 0.6 sets avoidTime to 45 and records the wall.
    for (auto [height, avoids] : {std::pair{0.5f, false}, {0.6f, true}}) {
        a.avoidTime = 0;
        a.objCOL.reset();
        engine::Collision col;
        col.gameObject = wall;
        engine::ContactPoint cp;
        cp.point = p + Vector3{2, a.withersSize * height, 0};
        col.contacts.push_back(cp);
        a.ManageCollision(col, a.source, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(a.avoidTime, avoids ? 45 : 0) << height;
        EXPECT_EQ(a.objCOL.get(), avoids ? wall : nullptr) << height;
    }
}

// A slope whose aligned pitch would be 40 degrees tilts a large biped by 30 at most.
TEST_F(CreatureAIGround, a_large_biped_on_a_steep_slope_pitches_by_30_degrees_at_most) {
    // tan 40 is about 0.84, so the ground climbs through 50 at z = 128, and the clamp to 0..100
    // flattens it about 60 units to either side, well away from the creature.
    const float rise = std::tan(40 * engine::Mathf::Deg2Rad);
    heightAt = [rise](float, float z) { return engine::Mathf::Clamp(50 + rise * (z - 128), 0.0f, 100.0f); };
    Place("A", 128, 128);
    Build();
    CreatureAI& a = Creature("A");
    Hold(a);
    a.body->setIsKinematic(true);
    // Pin it onto the ground with its feet on the surface.
    a.transform().setPosition({128, GroundAt(128, 128), 128});
    for (int i = 0; i < 400; ++i) a.GetGroundPos(CreatureAI::IkType::LgBiped);
    EXPECT_TRUE(a.IsOnGround);
    float pitch = a.transform().eulerAngles().x;
    // eulerAngles gives 0 to 360, so a tilt of -30 reads as 330 and is brought back to -30 before
    // its size is taken.
    if (pitch > 180) pitch -= 360;
    EXPECT_NEAR(std::fabs(pitch), 30, 0.5f);
    EXPECT_NEAR(a.posY, GroundAt(128, 128), 0.05f);
}

// Walking about on a slope, a creature stays on it: its body above the terrain and its back turned
// toward the slope (within the biped's limits), every frame.
TEST_F(CreatureAIGround, a_creature_on_a_slope_keeps_its_body_aligned_and_above_the_terrain) {
    heightAt = [](float x, float) { return 10 + 0.3f * x; };
    setupManager = [](game::ManagerAI& m) { m.RealtimeGame = true; };
    Place("A", 128, 128);
    Build();
    CreatureAI& a = Creature("A");
    auto terrain = engine::Terrain::activeTerrain();
    const Vector3 normal = Vector3{-0.3f, 1, 0}.normalized();
    const Vector3 start = a.transform().position();
    float worst = 0;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        Step();
        const Vector3 belly = a.sceneObject().FindChild(kRoot)->GetComponent<engine::Collider>()->bounds().center;
        ASSERT_GT(belly.y, terrain->SampleHeight(belly) + 1) << frame;
        ASSERT_GT(a.transform().position().y, terrain->SampleHeight(a.transform().position()) - 1.5f) << frame;
        // Frames up to 120 are left out: a creature still upright is 16.7 degrees off the normal,
        // over the limit of 12.
        if (frame > 120) worst = std::max(worst, Vector3::Angle(a.transform().up(), normal));
    }
    EXPECT_GT(Vector3::Distance(start, a.transform().position()), 20);  // it did walk about
    // The slope is 16.7 degrees; a biped rolls by 10 at most, so across the slope it leans less.
    EXPECT_LT(worst, 12);
}

// A swimmer at the surface of a lake is held there: its body's centre on the water line.
TEST_F(CreatureAIGround, a_swimmer_at_the_water_surface_stays_there) {
    heightAt = [](float, float) { return 0.0f; };
    lakes = {{0, 0, kSize, kSize, 8}};
    setupManager = [](game::ManagerAI& m) { m.RealtimeGame = true; };
    Place("Swimmer", 128, 128, 0, [](CreatureAI& c) {
        c.CanSwim = true;
        c.waterY = 8;
        c.PathEditor.clear();
    });
    // Set before Build, which places the creature from it: halfway between the ground at 0 and the
    // water line at 8.
    placed.back().at.y = 4;
    Build();
    CreatureAI& a = Creature("Swimmer");
    for (int frame = 0; frame < 60 * 10; ++frame) {
        Step();
        // The first 60 frames are left for rising to the surface.
        if (frame < 60) continue;
        ASSERT_TRUE(a.IsOnWater || a.IsInWater) << frame;
        ASSERT_NEAR(a.body->worldCenterOfMass().y, 8, 0.75f) << frame;
    }
}

}  // namespace

namespace {

using creature_test::CreatureWorld;
using game::CreatureAI;

class CreatureAIRecoil : public CreatureWorld {};

// After a hit the jaw opens by the frames of recovery left and closes as they run out.
TEST_F(CreatureAIRecoil, the_jaw_opens_by_the_recovery_left_and_closes_again) {
    Place("A", 128, 128);
    Build();
    CreatureAI& a = Creature("A");
    Hold(a);
    // The jaw is the head's first child. Its rest rotation is copied now, before the calls below
    // turn it.
    engine::Transform& jaw = a.HeadPos->child(0).transform();
    const engine::Quaternion rest = jaw.localRotation();
    a.lastHit = 50;
    // The argument is built from lastHit before the call counts it down: 50 degrees go in and 49
    // is left.
    a.TakeDamageAnim(engine::Quaternion::Euler(a.lastHit, 0, 0));
    EXPECT_NEAR(engine::Quaternion::Angle(rest, jaw.localRotation()), 50, 0.1f);
    EXPECT_EQ(a.lastHit, 49);
    // Passes 49, 48 and so on down to 1. The last call brings lastHit to 0 and has to leave the
    // jaw at rest, not 1 degree open.
    for (int i = 0; i < 49; ++i) a.TakeDamageAnim(engine::Quaternion::Euler(a.lastHit, 0, 0));
    EXPECT_EQ(a.lastHit, 0);
    EXPECT_NEAR(engine::Quaternion::Angle(rest, jaw.localRotation()), 0, 0.1f);
    a.TakeDamageAnim(engine::Quaternion::identity());  // nothing left to play
    EXPECT_EQ(a.lastHit, 0);
}

}  // namespace
