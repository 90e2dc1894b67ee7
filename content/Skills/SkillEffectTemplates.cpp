/*
 * Registers the builders for the objects that skills place in the world. Each effect is put
 * together from shared helpers for look, sound, hit volume or aura, plus the component that gives
 * it its behaviour. Looks sit on child objects, while colliders and behaviours share an object so
 * that they can be wired by pointer. Some builders look up other templates by name when they run,
 * so registration must be finished before an effect is instantiated.
 */
#include <string>

#include "Script/Skill/BuffSkillEffect.h"
#include "Script/Skill/DoubleClaw.h"
#include "Script/Skill/Frozen.h"
#include "Script/Skill/IceArrows.h"
#include "Script/Skill/Jet.h"
#include "Script/Skill/Player.h"
#include "Script/Skill/Projectile.h"
#include "Script/Skill/Shield.h"
#include "Script/Skill/Sprint.h"
#include "Script/Skill/Teleport.h"
#include "content/Animals/AnimalParts.h"
#include "content/Skills/SkillContent.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/util/Log.h"
#include "packages/animal/AttackTrigger.h"
#include "packages/fx/FrozenSetting.h"
#include "packages/fx/MaterialOverlay.h"

namespace content {
namespace {
using engine::SceneObject;

// How an effect looks: a primitive mesh in a material, and a particle system.
struct Look {
    // Templates override just the fields that differ. A look that names no material uses Frost, as
    // the freeze area and the ice arrows do.
    engine::PrimitiveType mesh = engine::PrimitiveType::Sphere;
    const char* material = "Effect/Materials/Frost";
    engine::Vector3 scale{1, 1, 1};
    float particleRate = 20;
    float particleLifetime = 1;
};

// Puts mesh and particles on a "Visual" child. Scaling that child and not the root leaves the
// root's colliders at the radius they were given.
void addLook(SceneObject& root, const Look& look) {
    auto& visual = SceneObject::Create("Visual", &root);
    visual.transform().setLocalScale(look.scale);
    visual.AddComponent<engine::MeshFilter>().setSharedMesh(&engine::Mesh::Primitive(look.mesh));
    auto& renderer = visual.AddComponent<engine::MeshRenderer>();
    // With a missing material the renderer keeps its default one and the effect still appears; the
    // log names the effect and the path.
    if (auto* m = engine::Resources::Load<engine::Material>(look.material)) renderer.setSharedMaterial(m);
    else engine::Log::Error("Effect template " + root.name() + ": missing material \"" + look.material + "\"");
    auto& particles = visual.AddComponent<engine::ParticleSystem>();
    particles.emission.rateOverTime = look.particleRate;
    particles.main.startLifetime = look.particleLifetime;
}

// The sound starts as soon as the effect becomes active, so no skill code has to play it. A
// missing clip is logged and the source stays without one.
void addSound(SceneObject& root, const char* clipPath) {
    auto& source = root.AddComponent<engine::AudioSource>();
    source.clip = engine::Resources::Load<engine::AudioClip>(clipPath);
    if (!source.clip) engine::Log::Error("Effect template " + root.name() + ": missing clip \"" + clipPath + "\"");
    source.playOnAwake = true;
}

// A hit volume that strikes creatures with the damage its effect hands it.
void addHitVolume(SceneObject& root, float radius) {
    // The collider and the attack trigger share one object, and the trigger gets the collider's
    // address. Both therefore have to live and die together.
    auto& sphere = root.AddComponent<engine::SphereCollider>();
    sphere.setIsTrigger(true);
    sphere.setRadius(radius);
    auto& trigger = root.AddComponent<animal::AttackTrigger>();
    // Shifted into a bit mask, so creatures are the one layer this volume hits.
    trigger.hitLayers = 1 << animals::CreatureLayer();
    trigger.Trigger = &sphere;
}

// The aura of a buff skill: a sphere collider that keeps off the caster, splashes on contact.
game::BuffSkillEffect& addAura(SceneObject& root, const Look& look, float radius) {
    // Adds look, trigger sphere and buff behaviour to the same root. Callers add their special
    // component, such as Shield, afterwards, so it can find the aura's parts already there.
    addLook(root, look);
    auto& sphere = root.AddComponent<engine::SphereCollider>();
    sphere.setIsTrigger(true);
    sphere.setRadius(radius);
    auto& aura = root.AddComponent<game::BuffSkillEffect>();
    aura.collider = &sphere;
    // An absent splash template leaves the collision list empty, and the aura is built without a
    // log entry.
    if (const auto* splash = engine::Templates::Find("Effect/Skill/AuraSplash")) aura.EffectOnCollision.push_back(splash);
    return aura;
}
}  // namespace

// The order of registration is free, because lookups between templates happen inside the builders.
void RegisterSkillEffectTemplates() {
    // Registered without sound or behaviour: it is just the look that auras place on contact.
    engine::Templates::Register("Effect/Skill/AuraSplash", [](SceneObject& root) {
        addLook(root, {.material = "Effect/Materials/Aura", .scale = {0.3f, 0.3f, 0.3f}, .particleRate = 40,
                       .particleLifetime = 0.5f});
    });
    engine::Templates::Register("Effect/Skill/DoubleClaw", [](SceneObject& root) {
        addLook(root, {.mesh = engine::PrimitiveType::Quad, .material = "Effect/Materials/Claw",
                       .scale = {1.2f, 1.2f, 1.2f}, .particleRate = 30, .particleLifetime = 0.4f});
        addSound(root, "Audio/Skill/Claw");
        // The animal's own double attack does the damage: the claw is its look.
        root.AddComponent<game::DoubleClaw>().destroyAfter = 1.0f;
    });
    // Holds nothing but the overlay material; FrostNova hands this template to its Frozen
    // component.
    engine::Templates::Register("Effect/Skill/FrostOverlay", [](SceneObject& root) {
        root.AddComponent<fx::MaterialOverlay>().overlayMaterial =
            engine::Resources::Load<engine::Material>("Effect/Materials/FrostOverlay");
    });
    engine::Templates::Register("Effect/Skill/FrostNova", [](SceneObject& root) {
        // The look is 12 wide, twice the effect radius of 6 set below. Change both together, or
        // the visible area and the frozen area drift apart.
        addLook(root, {.scale = {12, 0.5f, 12}, .particleRate = 80, .particleLifetime = 1.5f});
        addSound(root, "Audio/Skill/Frost");
        auto& setting = root.AddComponent<fx::FrozenSetting>();
        setting.effectRadius = 6;
        // The freeze searches by radius and layer mask, so no hit volume is added here.
        setting.layerMask = 1 << animals::CreatureLayer();
        auto& frozen = root.AddComponent<game::Frozen>();
        frozen.effectSetting = &setting;
        frozen.Effect = engine::Templates::Find("Effect/Skill/FrostOverlay");
    });
    engine::Templates::Register("Effect/Skill/IceArrows", [](SceneObject& root) {
        // The volley takes the caster's rotation, so a child ahead of it lands in front of the animal.
        auto& volley = SceneObject::Create("Volley", &root);
        // Look and hit volume both go on the child, so they stay together three units ahead. The
        // sound and the lifetime belong to the root.
        volley.transform().setLocalPosition({0, 0, 3});
        addLook(volley, {.mesh = engine::PrimitiveType::Capsule, .scale = {0.3f, 0.3f, 3}, .particleRate = 50});
        addHitVolume(volley, 1.5f);
        addSound(root, "Audio/Skill/Frost");
        root.AddComponent<game::IceArrows>().destroyAfter = 1.5f;
    });
    engine::Templates::Register("Effect/Skill/WaterJet", [](SceneObject& root) {
        // The root itself is moved 1.5 ahead, unlike the ice arrows, so look, sound and hit volume
        // shift as one. The offset is local and counts from whatever parent the jet is given.
        root.transform().setLocalPosition({0, 0, 1.5f});
        addLook(root, {.mesh = engine::PrimitiveType::Capsule, .material = "Effect/Materials/Water",
                       .scale = {0.4f, 0.4f, 3}, .particleRate = 120, .particleLifetime = 0.6f});
        addSound(root, "Audio/Skill/Water");
        addHitVolume(root, 1.2f);
        root.AddComponent<game::Jet>();
    });
    engine::Templates::Register("Effect/Skill/WindShot", [](SceneObject& root) {
        addLook(root, {.material = "Effect/Materials/Wind", .scale = {0.4f, 0.4f, 0.4f}, .particleRate = 60,
                       .particleLifetime = 0.3f});
        addSound(root, "Audio/Skill/Wind");
        // A kinematic body is moved by code and not by forces, so contacts and gravity do not bend
        // the shot's path.
        auto& body = root.AddComponent<engine::Rigidbody>();
        body.setIsKinematic(true);
        body.setUseGravity(false);
        addHitVolume(root, 0.5f);
        auto& shot = root.AddComponent<game::Projectile>();
        shot.rigidBody = &body;
        // Fetches the sphere that addHitVolume has just added, so this must stay after that call.
        shot.collider = root.GetComponent<engine::Collider>();
        shot.speed = 30;
        shot.destroyAfter = 3;
    });
    engine::Templates::Register("Effect/Skill/ShieldAura", [](SceneObject& root) {
        // The collider's radius of 1.3 is slightly more than half the look's scale of 2.5.
        addAura(root, {.material = "Effect/Materials/Aura", .scale = {2.5f, 2.5f, 2.5f}}, 1.3f);
        root.AddComponent<game::Shield>();
    });
    engine::Templates::Register("Effect/Skill/SprintAura", [](SceneObject& root) {
        addAura(root, {.material = "Effect/Materials/Wind", .scale = {1.5f, 1.5f, 2.5f}, .particleRate = 60}, 1.0f);
        auto& sprint = root.AddComponent<game::Sprint>();
        // The player is looked up when the event fires, not when the aura is built. With no player
        // present the event is ignored, and the same handler serves both switching on and
        // switching off.
        sprint.sprintEvent.AddListener([](bool on) {
            if (game::Player::Instance) game::Player::Instance->SetAnimalSprint(on);
        });
    });
    engine::Templates::Register("Effect/Skill/BattleCryAura", [](SceneObject& root) {
        // Needs no further component: the buff behaviour from addAura is the whole effect.
        addAura(root, {.material = "Effect/Materials/Claw", .scale = {2, 0.2f, 2}, .particleRate = 10}, 1.0f);
    });
    engine::Templates::Register("Effect/Skill/TeleportEffect", [](SceneObject& root) {
        // The glow is a separate child so that it can be hidden while the root and its Teleport
        // component stay active.
        auto& glow = SceneObject::Create("Glow", &root);
        addLook(glow, {.mesh = engine::PrimitiveType::Capsule, .material = "Effect/Materials/Aura",
                       .scale = {1.5f, 2, 1.5f}, .particleRate = 100, .particleLifetime = 2});
        // Starts hidden; the Teleport component receives it as effectObj and can show it at the
        // right moment.
        glow.SetActive(false);
        auto& teleport = root.AddComponent<game::Teleport>();
        teleport.effectObj = glow;
        teleport.TelportClip = engine::Resources::Load<engine::AudioClip>("Audio/Skill/Teleport");
    });
}

}  // namespace content
