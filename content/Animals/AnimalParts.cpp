#include "content/Animals/AnimalParts.h"

#include <utility>

#include "Script/AI/AnimalStats.h"
#include "packages/animal/Stats.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "engine/util/Log.h"

namespace content::animals {
namespace {
constexpr int kCreatureLayer = 12;
constexpr const char* kCreatureLayerName = "Enemy";
}  // namespace

int PlayerLayer() { return engine::LayerMask::NameToLayer("Animal"); }

int CreatureLayer() {
    EnsureLayers();
    return engine::LayerMask::NameToLayer(kCreatureLayerName);
}

void EnsureLayers() {
    if (engine::LayerMask::NameToLayer(kCreatureLayerName) < 0)
        engine::LayerMask::AddLayer(kCreatureLayer, kCreatureLayerName);
}

AnimalBase AddAnimalBase(engine::SceneObject& root, int layer, const std::string& tag, const BodySize& size,
                         float health, const std::string& graphPath) {
    root.setLayer(layer);
    root.setTag(tag);
    AddBody(root, size);
    auto& stats = root.AddComponent<animal::Stats>();
    stats.AddStat(animal::kHealthStat, health);
    return {stats, AddAnimator(root, graphPath)};
}

game::AnimalStats& AddAnimalStats(engine::SceneObject& root, const AnimalBase& base, animal::Animal& controller,
                                  engine::Renderer& look, const std::string& name) {
    auto& s = root.AddComponent<game::AnimalStats>();
    s.isAnimal = true;
    s.CreatureName = name;
    s.animator = &base.animator;
    s.rigid = root.GetComponent<engine::Rigidbody>();
    s.mAnimal = &controller;
    s.Stats = &base.stats;
    s.skinRender = &look;
    engine::Ref<game::AnimalStats> owner(&s);
    base.stats.Stat_Get(animal::kHealthStat)->OnValueChange.AddListener(owner, [owner](float) {
        if (owner) owner->OnHealthChange();
    });
    return s;
}

void AddBody(engine::SceneObject& root, const BodySize& size) {
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.setMass(1);
    body.setUseGravity(false);
    body.setConstraints(engine::RigidbodyConstraints::FreezeRotationX | engine::RigidbodyConstraints::FreezeRotationZ);
    auto& capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule.setDirection(2);
    capsule.setRadius(size.radius);
    capsule.setHeight(size.length);
    // A hair above the origin, so the body rests just over the ground the controller keeps it on.
    capsule.setCenter({0, size.radius + 0.05f, 0});
}

engine::Renderer& AddLook(engine::SceneObject& root, const BodySize& size, const std::string& material) {
    auto& body = engine::SceneObject::Create("Body", &root);
    body.setLayer(root.layer());
    auto& renderer = body.AddComponent<engine::SkinnedMeshRenderer>();
    renderer.setSharedMesh(&engine::Mesh::Primitive(engine::PrimitiveType::Capsule));
    renderer.setLocalBounds({{0, size.height * 0.5f, 0}, {size.radius, size.height * 0.5f, size.length * 0.5f}});
    if (auto* m = engine::Resources::Load<engine::Material>(material)) renderer.setSharedMaterial(m);
    else engine::Log::Error("Animal template " + root.name() + ": missing material \"" + material + "\"");
    return renderer;
}

engine::Animator& AddAnimator(engine::SceneObject& root, const std::string& graphPath) {
    auto& animator = root.AddComponent<engine::Animator>();
    if (auto* graph = engine::Resources::Load<engine::AnimatorGraph>(graphPath))
        animator.setRuntimeAnimatorController(graph);
    else engine::Log::Error("Animal template " + root.name() + ": missing animator graph \"" + graphPath + "\"");
    return animator;
}

animal::AttackTrigger& AddAttackTrigger(engine::SceneObject& root, const std::string& name, int index,
                                        const BodySize& size, int hitLayers) {
    auto& object = engine::SceneObject::Create(name, &root);
    object.setLayer(root.layer());
    object.transform().setLocalPosition({0, size.radius + 0.05f, size.length * 0.5f + size.radius * 0.5f});
    auto& sphere = object.AddComponent<engine::SphereCollider>();
    sphere.setIsTrigger(true);
    sphere.setRadius(size.radius + 0.4f);
    auto& trigger = object.AddComponent<animal::AttackTrigger>();
    trigger.Index = index;
    trigger.hitLayers = hitLayers;
    trigger.Trigger = &sphere;
    trigger.setEnabled(false);
    sphere.setEnabled(false);
    return trigger;
}

animal::SpeedSet MakeSpeedSet(const std::string& name, const std::vector<float>& verticals, float position,
                              float rotation) {
    animal::SpeedSet set{.name = name, .Speeds = {}};
    static const char* kGearNames[] = {"Walk", "Trot", "Run", "Gallop"};
    for (std::size_t i = 0; i < verticals.size(); ++i)
        set.Speeds.push_back(
            {.name = i < 4 ? kGearNames[i] : "Gear", .Vertical = verticals[i], .position = position, .rotation = rotation});
    return set;
}

animal::Mode MakeAttackMode(std::vector<animal::Ability> abilities) {
    return animal::Mode{.ID = animal::ModeID::Attack1, .Name = "Attack1", .Abilities = std::move(abilities)};
}

animal::Mode MakeActionMode() {
    // Actions strike nothing: no attack trigger, no hit window.
    return animal::Mode{.ID = animal::ModeID::Action,
                        .Name = "Action",
                        .Abilities = {
                            {.Index = 20, .Name = "Howl", .Duration = 1.5f, .AttackTrigger = 0, .HitStart = 0, .HitEnd = 0},
                            {.Index = 30, .Name = "SprayWater", .Duration = 1.5f, .AttackTrigger = 0, .HitStart = 0, .HitEnd = 0},
                        }};
}

FloatingDisplay AddFloatingDisplay(engine::SceneObject& root, float height) {
    FloatingDisplay d;
    // The holder carries the height: a canvas's own rectangle owns its object's x and y.
    auto& holder = engine::SceneObject::Create("AnimalUI", &root);
    holder.transform().setLocalPosition({0, height, 0});
    d.root = &holder;
    auto& canvasObject = engine::SceneObject::Create("Canvas", &holder);
    canvasObject.transform().setLocalScale({0.01f, 0.01f, 0.01f});
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::Canvas::RenderMode::WorldSpace;
    canvas.rect().setSizeDelta({200, 70});

    auto& nameObject = engine::SceneObject::Create("Name", &canvasObject);
    d.name = &nameObject.AddComponent<engine::Text>();
    d.name->alignment = engine::TextAnchor::MiddleCenter;
    d.name->rectTransform().setAnchoredPosition({0, 22});
    d.name->rectTransform().setSizeDelta({200, 24});

    auto& barObject = engine::SceneObject::Create("HealthBar", &canvasObject);
    d.bar = &barObject.AddComponent<engine::Slider>();
    auto& barRect = barObject.GetOrAddComponent<engine::UiRect>();
    barRect.setSizeDelta({160, 14});
    auto& fill = engine::SceneObject::Create("Fill", &barObject);
    auto& fillImage = fill.AddComponent<engine::Image>();
    fillImage.color = engine::Color{0.8f, 0.1f, 0.1f, 1};
    d.bar->fillRect = &fillImage.rectTransform();
    d.bar->SetValueWithoutNotify(1);

    auto& healthObject = engine::SceneObject::Create("Health", &canvasObject);
    d.health = &healthObject.AddComponent<engine::Text>();
    d.health->alignment = engine::TextAnchor::MiddleCenter;
    d.health->rectTransform().setAnchoredPosition({0, -20});
    d.health->rectTransform().setSizeDelta({200, 20});
    return d;
}

}  // namespace content::animals
