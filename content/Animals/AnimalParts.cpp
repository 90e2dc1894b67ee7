#include "content/Animals/AnimalParts.h"

#include <utility>

#include "Script/AI/AnimalStats.h"
#include "packages/animal/AnimalVoice.h"
#include "packages/animal/Stats.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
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

engine::Renderer& AddLook(engine::SceneObject& root, const BodySize& size, const std::string& material, std::string model) {
    engine::SkinnedMeshRenderer& renderer = animal::AddLook(root, size);
    if (auto* m = engine::Resources::Load<engine::Material>(material)) renderer.setSharedMaterial(m);
    else engine::Log::Error("Animal template " + root.name() + ": missing material \"" + material + "\"");
    if (model.empty()) model = material.substr(material.rfind('/') + 1);
    AddModel(renderer, root, model);
    return renderer;
}

void AddModel(engine::SkinnedMeshRenderer& renderer, engine::SceneObject& root, const std::string& model) {
    auto* mesh = engine::Resources::Load<engine::Mesh>(kModels + model);
    if (!mesh || mesh->skeleton().empty()) {
        engine::Log::Error("Animal template " + root.name() + ": missing model \"" + kModels + model + "\"");
        return;
    }
    renderer.setSharedMesh(mesh);
    renderer.CreateBones(root.transform());
    // The culling box is kept relative to the root bone (the hips), which stands off the model's origin.
    const engine::Bounds b = mesh->bounds();
    renderer.setLocalBounds({b.center - mesh->skeleton().front().localPosition, b.extents});
    if (auto* animator = root.GetComponent<engine::Animator>()) animator->setClipFolder(kClips + model);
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

void AddVoice(engine::SceneObject& root, animal::Animal* controller, const VoiceClips& clips) {
    auto clip = [&](const std::string& path) -> engine::Ref<engine::AudioClip> {
        if (path.empty()) return {};
        auto* c = engine::Resources::Load<engine::AudioClip>(path);
        if (!c) engine::Log::Error("Animal template " + root.name() + ": missing sound \"" + path + "\"");
        return engine::Ref<engine::AudioClip>(c);
    };
    auto& source = root.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    auto& voice = root.AddComponent<animal::AnimalVoice>();
    voice.animal = controller;
    voice.source = source;
    voice.attackCall = clip(clips.attack);
    voice.attackSound = clip(clips.attackSound);
    voice.actionCall = clip(clips.action);
    voice.deathCall = clip(clips.death);
    for (const std::string& path : clips.idle)
        if (auto c = clip(path)) voice.idleCalls.push_back(c);
    voice.idleIntervalMin = clips.idleMin;
    voice.idleIntervalMax = clips.idleMax;
}

}  // namespace content::animals
