/*
 * Assembles an animal on a scene object in steps, each adding components to the root it is given.
 * AddAnimalBase comes first: its result feeds AddAnimalStats, and the animator it adds is the one
 * AddModel later looks up to set the clip folder. AddAnimalStats also needs the controller and the
 * renderer from AddLook, so it runs after both exist. Content that fails to load is logged and
 * left out, and assembly goes on without it. The floating display and the voice don't depend on
 * the other steps.
 */
#include "content/Animals/AnimalParts.h"

#include <algorithm>
#include <utility>

#include "Script/AI/AnimalStats.h"
#include "Script/Controller/SceneWildAnimalAction.h"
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
#include "engine/ui/FloatingCanvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "engine/util/Log.h"

namespace content::animals {
namespace {
// These numbers are used only when the layer name is not registered yet; an existing registration
// keeps its own number, so get the layer from the functions below instead of these constants.
constexpr int kCreatureLayer = 12;
constexpr const char* kCreatureLayerName = "Enemy";
constexpr int kSceneAnimalLayer = 14;
}  // namespace

// Registers nothing itself, unlike the two lookups below, so the name must already be known to the
// layer table.
int PlayerLayer() { return engine::LayerMask::NameToLayer("Animal"); }

int CreatureLayer() {
    EnsureLayers();
    return engine::LayerMask::NameToLayer(kCreatureLayerName);
}

int SceneAnimalLayer() {
    EnsureLayers();
    return engine::LayerMask::NameToLayer(game::SceneWildAnimalAction::kSceneAnimalLayer);
}

// Can be called any number of times: a negative lookup means the name is unknown, and only then is
// the layer added.
void EnsureLayers() {
    if (engine::LayerMask::NameToLayer(kCreatureLayerName) < 0)
        engine::LayerMask::AddLayer(kCreatureLayer, kCreatureLayerName);
    if (engine::LayerMask::NameToLayer(game::SceneWildAnimalAction::kSceneAnimalLayer) < 0)
        engine::LayerMask::AddLayer(kSceneAnimalLayer, game::SceneWildAnimalAction::kSceneAnimalLayer);
}

// The returned references point at components on root, so they are valid only while root keeps
// them. The health stat added here is the one AddAnimalStats subscribes to.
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
    // Looked up once, so a rigidbody added to root after this call would not be picked up.
    s.rigid = root.GetComponent<engine::Rigidbody>();
    s.mAnimal = &controller;
    s.Stats = &base.stats;
    s.skinRender = &look;
    engine::Ref<game::AnimalStats> owner(&s);
    // The stat is dereferenced unchecked, so base.stats must already hold the health stat. The
    // listener captures a Ref instead of the raw reference and tests it, so a health change after
    // the component is gone does nothing.
    base.stats.Stat_Get(animal::kHealthStat)->OnValueChange.AddListener(owner, [owner](float) {
        if (owner) owner->OnHealthChange();
    });
    return s;
}

engine::Renderer& AddLook(engine::SceneObject& root, const BodySize& size, const std::string& material, std::string model) {
    engine::SkinnedMeshRenderer& renderer = animal::AddLook(root, size);
    if (auto* m = engine::Resources::Load<engine::Material>(material)) renderer.setSharedMaterial(m);
    else engine::Log::Error("Animal template " + root.name() + ": missing material \"" + material + "\"");
    // Without a model name the last part of the material path is used: "Animals/Wolf" gives
    // "Wolf". A path with no slash is used whole, because rfind then returns npos and adding 1
    // wraps to 0.
    if (model.empty()) model = material.substr(material.rfind('/') + 1);
    AddModel(renderer, root, model);
    return renderer;
}

void AddModel(engine::SkinnedMeshRenderer& renderer, engine::SceneObject& root, const std::string& model) {
    auto* mesh = engine::Resources::Load<engine::Mesh>(kModels + model);
    // A mesh without bones is refused as well, since the bounds below read the first bone. On this
    // return the renderer and the animator's clip folder stay as they were.
    if (!mesh || mesh->skeleton().empty()) {
        engine::Log::Error("Animal template " + root.name() + ": missing model \"" + kModels + model + "\"");
        return;
    }
    renderer.setSharedMesh(mesh);
    renderer.setFarMesh(engine::Resources::Load<engine::Mesh>(kFarModels + model));  // optional: small on screen
    renderer.CreateBones(root.transform());
    // The culling box is kept relative to the root bone (the hips), which stands off the model's origin.
    const engine::Bounds b = mesh->bounds();
    // With the box centre at height 0.5 and the root bone at 0.8, the local centre becomes -0.3;
    // the extents stay the same.
    renderer.setLocalBounds({b.center - mesh->skeleton().front().localPosition, b.extents});
    if (auto* animator = root.GetComponent<engine::Animator>()) animator->setClipFolder(kClips + model);
}

FloatingDisplay AddFloatingDisplay(engine::SceneObject& root, float height, float barWidth) {
    // Canvas units: the board is kBoard wide (the name may be wider than the bar), its bar kBar of that;
    // barWidth metres across the bar.
    constexpr float kBoard = 300, kBar = 120;
    FloatingDisplay d;
    auto& holder = engine::SceneObject::Create("AnimalUI", &root);
    holder.transform().setLocalPosition({0, height, 0});
    auto& canvasObject = engine::SceneObject::Create("Canvas", &holder);
    d.root = &canvasObject;
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::Canvas::RenderMode::WorldSpace;
    canvas.rect().setSizeDelta({kBoard, 110});
    auto& floating = canvasObject.AddComponent<engine::FloatingCanvas>();
    // The bar takes 120 of the board's 300 units, so a bar 1 m across needs a board 2.5 m wide.
    // When the minimum width wins, the bar comes out wider than barWidth.
    floating.width = std::max(kMinBoardWidth, barWidth * kBoard / kBar);
    floating.fadeDistance = kFadeDistance;
    floating.fadeLength = kFadeLength;

    auto label = [&](const char* name, int size, engine::Vector2 at, engine::Vector2 box) -> engine::Text& {
        auto& object = engine::SceneObject::Create(name, &canvasObject);
        auto& text = object.AddComponent<engine::Text>();
        text.fontSize = size;
        text.alignment = engine::TextAnchor::MiddleCenter;
        text.color = engine::Color::white();
        text.rectTransform().setAnchoredPosition(at);
        text.rectTransform().setSizeDelta(box);
        // Dark edges keep white text readable over sky and grass alike.
        object.AddComponent<engine::Outline>().effectDistance = {1.5f, -1.5f};
        return text;
    };
    d.name = &label("Name", 40, {0, 26}, {kBoard, 48});

    auto& barObject = engine::SceneObject::Create("HealthBar", &canvasObject);
    auto& back = barObject.AddComponent<engine::Image>();
    back.color = engine::Color{0.08f, 0.08f, 0.08f, 0.8f};
    back.raycastTarget = false;
    back.rectTransform().setSizeDelta({kBar, 32});
    back.rectTransform().setAnchoredPosition({0, -20});
    d.bar = &barObject.AddComponent<engine::Slider>();
    d.bar->setInteractable(false);
    auto& fill = engine::SceneObject::Create("Fill", &barObject);
    auto& fillImage = fill.AddComponent<engine::Image>();
    fillImage.color = kBarColour;
    fillImage.raycastTarget = false;
    // Spans the bar's height; the slider sets how far along it runs.
    auto& fillRect = fillImage.rectTransform();
    fillRect.setAnchorMin({0, 0});
    fillRect.setAnchorMax({1, 1});
    // The anchors stretch the fill over its parent, so this size is a difference: at full length
    // the fill is 116 by 28 inside the 120 by 32 bar, leaving a dark rim.
    fillRect.setSizeDelta({-4, -4});
    d.bar->fillRect = &fillRect;
    d.bar->SetValueWithoutNotify(1);

    // Same position and size as the bar, so the health text lies over it.
    d.health = &label("Health", 26, {0, -20}, {kBar, 32});
    return d;
}

void AddVoice(engine::SceneObject& root, animal::Animal* controller, const VoiceClips& clips) {
    // An empty path means the animal has no such sound and gives an empty Ref silently; a path
    // that fails to load gives one too, but logs an error.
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
    // Clips that did not load are skipped, so idleCalls holds only usable entries and may end up
    // empty.
    for (const std::string& path : clips.idle)
        if (auto c = clip(path)) voice.idleCalls.push_back(c);
    voice.idleIntervalMin = clips.idleMin;
    voice.idleIntervalMax = clips.idleMax;
}

}  // namespace content::animals
