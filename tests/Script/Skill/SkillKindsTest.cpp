/*
 * Checks what each kind of skill does to the scene when it is applied: freezing an area, shooting,
 * teleporting, buffing, sprinting, and placing claws, arrows and a jet. The effects come from
 * small templates registered for the tests, with round radii, speeds and lifetimes that the timing
 * checks rely on. Except for the aura contact test, each test adds its skills, makes a player that
 * carries them by name, and calls Apply directly with the caster and a level. It then advances the
 * simulated time to just before or just after an effect is due and looks at the objects left in
 * the scene.
 */
#include <gtest/gtest.h>

#include "SkillWorld.h"
#include "Script/Skill/BuffSkillEffect.h"
#include "Script/Skill/DoubleClaw.h"
#include "Script/Skill/DoubleClawSkill.h"
#include "Script/Skill/Frozen.h"
#include "Script/Skill/FrozenSkill.h"
#include "Script/Skill/IceArrows.h"
#include "Script/Skill/IceArrowsSkill.h"
#include "Script/Skill/Jet.h"
#include "Script/Skill/JetSkill.h"
#include "Script/Skill/Projectile.h"
#include "Script/Skill/ProjectileSkill.h"
#include "Script/Skill/SelfBuffSkill.h"
#include "Script/Skill/ShieldSkill.h"
#include "Script/Skill/Sprint.h"
#include "Script/Skill/SprintSkill.h"
#include "Script/Skill/Teleport.h"
#include "Script/Skill/TeleportSkill.h"
#include "engine/render/Material.h"
#include "engine/scene/ObjectTemplate.h"
#include "packages/animal/AttackTrigger.h"
#include "packages/fx/FrozenSetting.h"
#include "packages/fx/MaterialOverlay.h"
#include "packages/quest/MessageSystem.h"
#include "packages/quest/QuestMessageEvents.h"

using namespace engine;
using skill_test::HitCounter;
using skill_test::kCreatureLayer;
using skill_test::kGround;

namespace {

// The effect templates the kinds place, kept apart from the game's own.
void RegisterTestTemplates() {
    // The material named here is the one the freeze test looks for at the end of a frozen
    // creature's material list.
    Templates::Register("SkillTest/FrostOverlay", [](SceneObject& root) {
        root.AddComponent<fx::MaterialOverlay>().overlayMaterial = &Material::Create("Frost");
    });
    // The area of the freeze. FrostOverlay is registered before it, so Find has a template to
    // return whenever this builder runs.
    Templates::Register("SkillTest/Frost", [](SceneObject& root) {
        auto& setting = root.AddComponent<fx::FrozenSetting>();
        // Creatures in the freeze test stand 3 units from the caster, inside this radius, or 15
        // units away, outside it.
        setting.effectRadius = 5;
        // A mask with one bit per layer, not a layer number, hence the shift; hitLayers below is
        // built the same way.
        setting.layerMask = 1 << kCreatureLayer;
        auto& frozen = root.AddComponent<game::Frozen>();
        frozen.effectSetting = &setting;
        frozen.Effect = Templates::Find("SkillTest/FrostOverlay");
    });
    // Gives an effect its damaging volume: a trigger sphere and the AttackTrigger that uses it.
    // The builders below capture this lambda by value because they are kept after this function
    // returns, when a reference to the local would dangle.
    auto hitVolume = [](SceneObject& root, float radius) {
        auto& sphere = root.AddComponent<SphereCollider>();
        sphere.setIsTrigger(true);
        sphere.setRadius(radius);
        auto& trigger = root.AddComponent<animal::AttackTrigger>();
        trigger.hitLayers = 1 << kCreatureLayer;
        trigger.Trigger = &sphere;
    };
    Templates::Register("SkillTest/Shot", [hitVolume](SceneObject& root) {
        auto& body = root.AddComponent<Rigidbody>();
        // Kinematic and without gravity, so neither forces nor falling bend the flight and the
        // shot travels by its own speed alone.
        body.setIsKinematic(true);
        body.setUseGravity(false);
        // Must come before the GetComponent<Collider> call below, which picks up the sphere added
        // here.
        hitVolume(root, 0.3f);
        auto& shot = root.AddComponent<game::Projectile>();
        shot.rigidBody = &body;
        shot.collider = root.GetComponent<Collider>();
        // At 20 units per second a target 10 units away is reached after about 0.5 s, well within
        // the 2 s lifetime.
        shot.speed = 20;
        shot.destroyAfter = 2;
    });
    Templates::Register("SkillTest/Arrows", [hitVolume](SceneObject& root) {
        hitVolume(root, 1);
        root.AddComponent<game::IceArrows>().destroyAfter = 1;
    });
    Templates::Register("SkillTest/Jet", [](SceneObject& root) {
        // An offset of the template's own, so that a test can tell whether placing the jet under
        // its mount keeps it.
        root.transform().setLocalPosition({0, 0, 1.5f});
        // Deliberately longer than the 3 s the jet test expects, so a jet that kept this value
        // would still be there at that test's last check.
        root.AddComponent<game::Jet>().destroyAfter = 5;
    });
    Templates::Register("SkillTest/Claw", [](SceneObject& root) { root.AddComponent<game::DoubleClaw>().destroyAfter = 1; });
    Templates::Register("SkillTest/Aura", [](SceneObject& root) {
        // A scale other than one shows whether the aura keeps its template's size when it is put
        // under the caster.
        root.transform().setLocalScale({2, 2, 2});
        root.AddComponent<game::BuffSkillEffect>();
    });
    // Carries both components: BuffSkillEffect holds the name and time of the aura, and Sprint
    // raises the event that switches sprinting on and off.
    Templates::Register("SkillTest/SprintAura", [](SceneObject& root) {
        root.AddComponent<game::BuffSkillEffect>();
        root.AddComponent<game::Sprint>();
    });
    Templates::Register("SkillTest/Teleport", [](SceneObject& root) {
        auto& glow = SceneObject::Create("Glow", &root);
        // Starts hidden, so finding it active after a cast proves that the cast switched it on.
        glow.SetActive(false);
        root.AddComponent<game::Teleport>().effectObj = glow;
    });
}

// Shared set-up for the skill kinds: the test templates and a ground, but no player, since each
// test chooses the skills its player carries.
class SkillKinds : public skill_test::SkillWorld {
protected:
    void SetUp() override {
        SkillWorld::SetUp();
        RegisterTestTemplates();
        MakeGround();
    }
    // Dereferences the current player, so it may be called only after MakePlayer.
    SceneObject& Caster() { return *game::Player::player; }
    // Returns a count instead of a yes or no, so that a creature frosted twice, for instance once
    // per collider, shows up as 2.
    int FrostOverlaysUnder(SceneObject& creature) {
        return static_cast<int>(creature.GetComponentsInChildren<fx::MaterialOverlay>(true).size());
    }
};

// The cast has to sort out five cases at once: a pooled creature, one with two colliders, one
// frozen earlier, one out of reach, and a prop with no AI. Each is checked while the area lasts
// and again after it has ended.
TEST_F(SkillKinds, a_freeze_holds_the_creatures_in_its_area_once_each_and_lets_go_at_its_end) {
    auto& frost = AddSkill<game::FrozenSkill>("Frost");
    frost.frozen = "SkillTest/Frost";
    frost.releaseTime = {4, 0};
    MakePlayer({"Frost"});
    SceneObject& held = MakeCreature("Held", {33, kGround, 30});
    held.SetParent(&SceneObject::Create("EnemyPool"));  // pooled creatures live under their pool
    SceneObject& two = MakeCreature("TwoColliders", {30, kGround, 33}, true);
    SceneObject& already = MakeCreature("Already", {27, kGround, 30});
    SceneObject& far = MakeCreature("Far", {45, kGround, 30});
    auto& prop = SceneObject::Create("Rock");
    // On the creature layer, so the area's mask lets the rock through although it has no
    // AIControl. Its two colliders test that it is frosted once, and the child renderer gives the
    // overlay something to cover.
    prop.setLayer(kCreatureLayer);
    prop.transform().setPosition({30, kGround, 27});
    prop.AddComponent<BoxCollider>();
    prop.AddComponent<BoxCollider>().setCenter({0, 0.8f, 0});
    SceneObject::Create("Look", &prop).AddComponent<MeshRenderer>();
    // Frozen before the cast by something other than the area. The area must neither frost it nor
    // release it, or it would cut another freeze short.
    already.GetComponent<animal::AIControl>()->Frozen(true);
    Step();

    frost.Apply(Caster(), 1, {});
    Step(2);
    auto frozen = [](SceneObject& c) { return c.GetComponent<animal::AIControl>()->isFrozen; };
    EXPECT_TRUE(frozen(held));
    EXPECT_TRUE(frozen(two));
    EXPECT_FALSE(frozen(far));
    EXPECT_EQ(held.GetComponent<Rigidbody>()->constraints(), RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(FrostOverlaysUnder(held), 1);
    EXPECT_EQ(FrostOverlaysUnder(two), 1);
    EXPECT_EQ(FrostOverlaysUnder(already), 0);  // frozen before: nothing new
    EXPECT_EQ(FrostOverlaysUnder(prop), 1);     // a prop gets the frost, once, and is not an AI
    EXPECT_EQ(FrostOverlaysUnder(far), 0);
    const Renderer* look = held.FindChild("Body")->GetComponent<Renderer>();
    // Asserted, not just expected, because back() on the next line needs a list that is not empty.
    // The two entries are the creature's own material and the frost after it.
    ASSERT_EQ(look->sharedMaterials().size(), 2u);
    EXPECT_EQ(look->sharedMaterials().back()->name(), "Frost");

    // The area lasts 4 s at level 1: at about 3.8 s the creature is still held, and at about 4.2 s
    // it is free.
    Advance(3.8f);
    EXPECT_TRUE(frozen(held));
    Advance(0.4f);
    EXPECT_FALSE(frozen(held));
    EXPECT_FALSE(frozen(two));
    EXPECT_TRUE(frozen(already));  // not this area's to release
    // Release goes back to the upright constraints, not to none; a body with no rotation
    // constraints could tip over.
    EXPECT_EQ(held.GetComponent<Rigidbody>()->constraints(),
              RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    EXPECT_EQ(FrostOverlaysUnder(held), 0);
    EXPECT_EQ(FrostOverlaysUnder(prop), 0);
    EXPECT_EQ(look->sharedMaterials().size(), 1u);
    EXPECT_TRUE(FindObjectsOfType<game::Frozen>().empty());
}

// Covers the shot's start, its aim, its damage and its end. The second creature stands 6 units to
// the side, so a hit on it would mean the shot strayed or its volume was too wide.
TEST_F(SkillKinds, a_projectile_flies_from_the_mount_and_hits_a_creature_in_its_way_once) {
    auto& shot = AddSkill<game::ProjectileSkill>("Shot");
    shot.projectile = "SkillTest/Shot";
    shot.damage = {25, 5};
    game::PlayerSkills& skills = MakePlayer({"Shot"}, {1000 - 970, kGround, 30});
    SceneObject& target = MakeCreature("Deer", {30, kGround + 0.5f, 40});
    SceneObject& aside = MakeCreature("Aside", {36, kGround + 0.5f, 40});
    Step();

    shot.Apply(Caster(), 2, {});
    auto* projectile = FindObjectOfType<game::Projectile>();
    ASSERT_NE(projectile, nullptr);
    // The pair is a base and a gain per level above the first: 25 + 5 × (2 − 1) = 30.
    EXPECT_EQ(projectile->damage, 30);
    EXPECT_EQ(projectile->direction, (Vector3{0, 0, 1} * game::ProjectileSkill::AimDistance));
    // Compared before any frame has run, while the shot is still at its starting point.
    EXPECT_EQ(projectile->transform().position(), skills.effectMount->transform().position());
    // Long enough for the shot to reach the deer and pass on; the list must hold exactly one hit
    // of 30, so a repeated contact would fail here.
    Advance(1.5f);
    EXPECT_EQ(target.GetComponent<HitCounter>()->hits, std::vector<float>{30});
    EXPECT_TRUE(aside.GetComponent<HitCounter>()->hits.empty());
    // 2.5 s after the cast, past the 2 s lifetime. The hit count is read again to show that
    // nothing was added on the way out.
    Advance(1);
    EXPECT_EQ(FindObjectOfType<game::Projectile>(), nullptr);  // gone after destroyAfter
    EXPECT_EQ(target.GetComponent<HitCounter>()->hits.size(), 1u);
}

// Home is the place where MakePlayer put the animal, so it is moved away first. It starts 3 units
// above the ground height, which makes the final height check meaningful.
TEST_F(SkillKinds, a_teleport_lands_on_the_terrain_at_home_after_its_delay_and_a_recast_replaces_it) {
    auto& home = AddSkill<game::TeleportSkill>("Home");
    home.effect = "SkillTest/Teleport";
    MakePlayer({"Home"}, {30, kGround, 30});
    Step();
    player().mAnimal->Teleport({70, kGround + 3, 80});
    Step();

    home.Apply(Caster(), 1, {});
    auto* first = FindObjectOfType<game::Teleport>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->effectObj->activeSelf());
    // Taken while the first teleport still exists. The reference turns false once its object is
    // destroyed, whereas the plain pointer must not be used after the recast.
    Ref<SceneObject> firstObj(first->sceneObject());
    Advance(2);
    home.Apply(Caster(), 1, {});  // within 3 s: the first is cancelled
    Step();
    EXPECT_FALSE(firstObj);
    // 4.5 s after the first cast but only 2.5 s after the second. Had the first teleport survived,
    // the animal would already be home.
    Advance(2.5f);
    EXPECT_NEAR(Caster().transform().position().x, 70, 0.5f);  // the second is not due yet
    // Brings the second cast to 3.1 s, just past its 3 s delay.
    Advance(0.6f);
    const Vector3 at = Caster().transform().position();
    EXPECT_NEAR(at.x, 30, 0.05f);
    EXPECT_NEAR(at.z, 30, 0.05f);
    EXPECT_NEAR(at.y, kGround, 0.05f);
    EXPECT_EQ(FindObjectOfType<game::Teleport>(), nullptr);
}

// The animal is switched off before either cast, so cancelling the first teleport must not switch
// it on as a side effect. Only the replacement is left after the next frame.
TEST_F(SkillKinds, a_cancelled_teleport_leaves_a_stopped_animal_stopped) {
    auto& home = AddSkill<game::TeleportSkill>("Home");
    home.effect = "SkillTest/Teleport";
    MakePlayer({"Home"});
    Step();
    player().mAnimal->setEnabled(false);
    home.Apply(Caster(), 1, {});
    home.Apply(Caster(), 1, {});
    Step();
    EXPECT_FALSE(player().mAnimal->enabled());
    EXPECT_EQ(FindObjectsOfType<game::Teleport>().size(), 1u);
}

TEST_F(SkillKinds, after_a_revive_on_the_spot_the_teleport_stays_put_and_the_next_one_goes_home) {
    auto& home = AddSkill<game::TeleportSkill>("Home");
    home.effect = "SkillTest/Teleport";
    MakePlayer({"Home"}, {30, kGround, 30});
    Step();
    player().mAnimal->Teleport({60, kGround, 60});
    // With this flag false, the next teleport ends where the animal stands. That teleport sets it
    // back to true, so the exception holds for one use and the second cast goes to x = 30.
    game::PlayerPrefsKey::isHomePostion = false;
    home.Apply(Caster(), 1, {});
    Advance(3.1f);
    EXPECT_NEAR(Caster().transform().position().x, 60, 0.05f);
    EXPECT_TRUE(game::PlayerPrefsKey::isHomePostion);
    home.Apply(Caster(), 1, {});
    Advance(3.1f);
    EXPECT_NEAR(Caster().transform().position().x, 30, 0.05f);
}

// The buff list and the auras follow different rules: casting again replaces or refreshes the buff
// of the same name, but always adds another aura.
TEST_F(SkillKinds, a_self_buff_cast_twice_keeps_one_buff_and_adds_an_aura_each_time) {
    auto& cry = AddSkill<game::SelfBuffSkill>("Cry");
    cry.effect = "SkillTest/Aura";
    cry.buffTime = {8, 0};
    game::PlayerSkills& skills = MakePlayer({"Cry"});
    cry.Apply(Caster(), 1, {});
    cry.Apply(Caster(), 1, {});
    EXPECT_EQ(skills.buffs.size(), 1u);
    const auto auras = Caster().GetComponentsInChildren<game::BuffSkillEffect>();
    ASSERT_EQ(auras.size(), 2u);
    EXPECT_EQ(auras[0]->buffName, "Cry");
    EXPECT_EQ(auras[0]->target.get(), &Caster());
    EXPECT_EQ(auras[0]->transform().localScale(), (Vector3{2, 2, 2}));
    // Past the 8 s of the buff, so the list is empty while both auras remain.
    Advance(12);
    EXPECT_TRUE(skills.buffs.empty());
    EXPECT_EQ(Caster().GetComponentsInChildren<game::BuffSkillEffect>().size(), 2u);  // self-buff auras stay
}

// A shield or sprint cast refreshes its own aura (the one with its name) and spawns it when there is
// none: another skill's aura, a battle cry's or the shield's, keeps its own time.
TEST_F(SkillKinds, a_sprint_after_another_aura_sprints_with_its_own_and_leaves_the_other_alone) {
    auto& cry = AddSkill<game::SelfBuffSkill>("Cry");
    cry.effect = "SkillTest/Aura";
    auto& shield = AddSkill<game::ShieldSkill>("Shield");
    shield.effect = "SkillTest/Aura";
    shield.buffTime = {10, 0};
    auto& sprint = AddSkill<game::SprintSkill>("Sprint");
    sprint.effect = "SkillTest/SprintAura";
    sprint.buffTime = {4, 0};
    game::PlayerSkills& skills = MakePlayer({"Cry", "Shield", "Sprint"});
    // Counts by buffName because Cry and Shield use the same template here; the name is all that
    // tells their auras apart.
    auto aurasNamed = [this](const std::string& name) {
        int n = 0;
        for (auto* aura : Caster().GetComponentsInChildren<game::BuffSkillEffect>()) n += aura->buffName == name;
        return n;
    };
    cry.Apply(Caster(), 1, {});
    shield.Apply(Caster(), 1, {});
    Advance(1);
    sprint.Apply(Caster(), 1, {});
    EXPECT_EQ(skills.buffs.size(), 3u);
    EXPECT_EQ(aurasNamed("Cry"), 1);
    EXPECT_EQ(aurasNamed("Shield"), 1);
    EXPECT_EQ(aurasNamed("Sprint"), 1);
    ASSERT_NE(Caster().GetComponentInChildren<game::Sprint>(), nullptr);
    sprint.Apply(Caster(), 1, {});  // a second sprint refreshes its aura, not another
    EXPECT_EQ(aurasNamed("Sprint"), 1);
    // About 5.2 s in: the sprint's 4 s are over, while the shield's 10 s still run. The next
    // advance of 5 s takes the total to 10.2 s and ends the shield too.
    Advance(4.2f);
    EXPECT_EQ(aurasNamed("Sprint"), 0);
    EXPECT_EQ(aurasNamed("Shield"), 1);
    Advance(5);
    EXPECT_EQ(aurasNamed("Shield"), 0);
    EXPECT_EQ(aurasNamed("Cry"), 1);  // a self-buff's aura stays
    Advance(1);

    // Alone, the sprint's own aura switches the sprint on and, when it ends, off.
    sprint.Apply(Caster(), 1, {});
    // Unambiguous, because the earlier sprint aura has ended by now and only this one can be
    // found.
    auto* aura = Caster().GetComponentInChildren<game::Sprint>();
    ASSERT_NE(aura, nullptr);
    std::vector<bool> raised;
    // Added after Apply and still hears the switch to true, so that event comes in a later frame
    // and not inside Apply. The list then has to show one on and one off, in that order.
    aura->sprintEvent.AddListener([&](bool on) { raised.push_back(on); });
    Advance(4.2f);
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
}

TEST_F(SkillKinds, claw_arrows_and_jet_appear_where_their_kind_puts_them_with_the_damage_and_end_on_time) {
    auto& claw = AddSkill<game::DoubleClawSkill>("Claw");
    claw.doubleClaw = "SkillTest/Claw";
    claw.damage = {20, 6};
    auto& arrows = AddSkill<game::IceArrowsSkill>("Arrows");
    arrows.iceArrows = "SkillTest/Arrows";
    arrows.localPosition = {0, 1, 2};
    arrows.damage = {18, 0};
    auto& jet = AddSkill<game::JetSkill>("Jet");
    jet.jet = "SkillTest/Jet";
    jet.releaseTime = {2, 0.5f};
    MakePlayer({"Claw", "Arrows", "Jet"});
    // Turned a quarter so that world and local offsets differ. The arrows must land 2 units along
    // z; an offset turned with the caster would put them 2 units along x.
    Caster().transform().setRotation(Quaternion::Euler(0, 90, 0));
    Step();

    claw.Apply(Caster(), 2, {});
    arrows.Apply(Caster(), 1, {});
    jet.Apply(Caster(), 3, {});
    auto* c = Caster().GetComponentInChildren<game::DoubleClaw>();
    ASSERT_NE(c, nullptr);
    // 20 + 6 × (2 − 1) = 26 at level 2.
    EXPECT_EQ(c->damage, 26);
    EXPECT_EQ(c->caster.get(), &Caster());
    auto* a = FindObjectOfType<game::IceArrows>();
    ASSERT_NE(a, nullptr);
    const Vector3 expected = Vector3{30, kGround, 30} + Vector3{0, 1, 2};  // offset in world axes
    EXPECT_NEAR(Vector3::Distance(a->transform().position(), expected), 0, 1e-3f);
    EXPECT_LT(Quaternion::Angle(a->transform().rotation(), Caster().transform().rotation()), 0.01f);
    // Looked for under the mount, whereas the claw sits somewhere under the caster and the arrows
    // are found in the scene at large.
    auto* j = Caster().FindChild("EffectMount")->GetComponentInChildren<game::Jet>();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->transform().localPosition(), (Vector3{0, 0, 1.5f}));  // the template's own placement
    // 2 + 0.5 × (3 − 1) = 3 at level 3, which replaces the 5 set by the template.
    EXPECT_FLOAT_EQ(j->destroyAfter, 3);
    Step();
    EXPECT_FLOAT_EQ(a->sceneObject().GetComponent<animal::AttackTrigger>()->DamageValue(), 18);
    // The claw and the arrows live for 1 s and are gone; the jet has its 3 s and stays until the
    // advance after this one.
    Advance(1.1f);
    EXPECT_EQ(FindObjectOfType<game::DoubleClaw>(), nullptr);
    EXPECT_EQ(FindObjectOfType<game::IceArrows>(), nullptr);
    EXPECT_NE(FindObjectOfType<game::Jet>(), nullptr);
    Advance(2);
    EXPECT_EQ(FindObjectOfType<game::Jet>(), nullptr);
}

// A claw that counts for quests sends its messages, in order, each time it is cast; one without
// messages sends none.
TEST_F(SkillKinds, a_claw_carrying_quest_messages_sends_them_on_each_cast) {
    Templates::Register("SkillTest/QuestClaw", [](SceneObject& root) {
        root.AddComponent<game::DoubleClaw>().destroyAfter = 1;
        auto& events = root.AddComponent<quest::QuestMessageEvents>();
        events.messages = {{.message = "Skill", .parameter = "DoubleClaw", .value = 1},
                           {.message = "Skill", .parameter = "Any", .value = {}}};
    });
    auto& claw = AddSkill<game::DoubleClawSkill>("Claw");
    claw.doubleClaw = "SkillTest/QuestClaw";
    MakePlayer({"Claw"});
    Step();
    std::vector<std::string> heard;
    int owner = 0;
    // The address of the local serves as the listener's key, and the empty parameter lets both
    // messages through. The callback refers to locals of this test, so it has to be removed before
    // they go out of scope.
    quest::MessageSystem::AddListener(&owner, "Skill", "", [&](const quest::MessageArgs& m) { heard.push_back(m.parameter); });
    claw.Apply(Caster(), 1, {});
    claw.Apply(Caster(), 1, {});
    EXPECT_EQ(heard, (std::vector<std::string>{"DoubleClaw", "Any", "DoubleClaw", "Any"}));
    heard.clear();
    // The template is looked up by name on each cast, so changing the name is enough to switch to
    // a claw without messages.
    claw.doubleClaw = "SkillTest/Claw";
    claw.Apply(Caster(), 1, {});
    EXPECT_TRUE(heard.empty());
    quest::MessageSystem::RemoveAllListeners(&owner);
}

TEST_F(SkillKinds, an_aura_contact_leaves_its_splashes_facing_into_the_surface_for_their_time) {
    Templates::Register("SkillTest/Splash", [](SceneObject&) {});
    auto& auraObj = SceneObject::Create("Aura");
    auto& aura = auraObj.AddComponent<game::BuffSkillEffect>();
    // The same template twice, so each contact must leave two splashes, one per entry.
    aura.EffectOnCollision = {Templates::Find("SkillTest/Splash"), Templates::Find("SkillTest/Splash")};
    aura.CollisionEffectDestroyTimeDelay = 2;
    ContactPoint contact;
    contact.point = {10, 5, 10};
    // The normal points towards −z and the splash must face +z, the opposite way.
    contact.normal = {0, 0, -1};
    aura.OnContact(contact, nullptr);
    aura.CollisionEffectInWorldSpace = false;
    aura.OnContact(contact, nullptr);
    std::vector<SceneObject*> splashes;
    // Splashes left in the world have no parent, so they are searched for among the scene's roots;
    // those that follow the aura are its children and do not appear here.
    for (auto* root : rt().AllRoots())
        if (root->name() == "Splash(Clone)") splashes.push_back(root);
    ASSERT_EQ(splashes.size(), 2u);  // the first contact's, in the world
    EXPECT_EQ(auraObj.childCount(), 2);  // the second contact's follow the aura
    EXPECT_EQ(splashes[0]->transform().position(), contact.point);
    EXPECT_NEAR(Vector3::Distance(splashes[0]->transform().forward(), {0, 0, 1}), 0, 1e-4f);
    // The delay is 2 s: the splashes are still there at 1.9 s and gone at 2.1 s.
    Advance(1.9f);
    EXPECT_EQ(auraObj.childCount(), 2);
    Advance(0.2f);
    EXPECT_EQ(auraObj.childCount(), 0);
}

// Frost and Home are left without a template, so a living caster gets a warning from each. Cry
// does have one, so the missing buff and aura further down can only come from the caster being
// dead.
TEST_F(SkillKinds, missing_templates_and_a_dead_caster_are_logged_and_do_nothing) {
    auto& frost = AddSkill<game::FrozenSkill>("Frost");
    auto& home = AddSkill<game::TeleportSkill>("Home");
    auto& claw = AddSkill<game::DoubleClawSkill>("Claw");
    auto& cry = AddSkill<game::SelfBuffSkill>("Cry");
    cry.effect = "SkillTest/Aura";
    game::PlayerSkills& skills = MakePlayer({"Frost", "Home", "Claw", "Cry"});
    frost.Apply(Caster(), 1, {});
    home.Apply(Caster(), 1, {});
    EXPECT_TRUE(Logged(LogLevel::Warning, "Frost: missing projectile"));
    EXPECT_TRUE(Logged(LogLevel::Warning, "Home: missing TeleportEffect"));

    // Health at zero is enough to count as dead here; the death state is not forced.
    player().mStats->Stat_Get("Health")->SetValue(0);
    claw.Apply(Caster(), 1, {});
    cry.Apply(Caster(), 1, {});
    EXPECT_TRUE(Logged(LogLevel::Warning, "Claw: animal death"));
    EXPECT_TRUE(skills.buffs.empty());
    EXPECT_EQ(Caster().GetComponentInChildren<game::BuffSkillEffect>(), nullptr);
}

}  // namespace
