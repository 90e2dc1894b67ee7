#include <string>
#include <vector>

#include "Script/AI/AnimalStats.h"
#include "content/Animals/AnimalParts.h"
#include "content/Animals/AnimalTemplates.h"
#include "engine/physics/Layers.h"
#include "engine/scene/ObjectTemplate.h"
#include "packages/animal/AIBrain.h"
#include "packages/animal/AIControl.h"
#include "packages/animal/AttackAlignment.h"
#include "packages/animal/Stats.h"
#include "packages/hudnav/HUDNavigation.h"
#include "packages/quest/QuestMessageEvents.h"

namespace content {
namespace {
using namespace content::animals;

// One kind of wild creature: its rewards, strength, size and temper.
struct CreatureKind {
    std::string name;
    std::string material;
    float healthMax;
    float defaultAttack;
    float skillExperience;
    float levelExperience;
    int coins;
    bool aggressive;
    BodySize size;
    std::vector<float> gears;  // vertical value of each ground gear
    float lookRadius;          // attack alignment, before the spawner's scaling
    float distanceRadius;
};

const std::vector<CreatureKind>& Kinds() {
    static const std::vector<CreatureKind> kinds = {
        {"Deer", "Animals/Materials/Deer", 80, 4, 60, 80, 3, false, {0.35f, 1.3f, 1.2f}, {1, 2.5f, 4}, 2.5f, 1.2f},
        {"Rabbit", "Animals/Materials/Rabbit", 30, 1, 20, 30, 1, false, {0.2f, 0.4f, 0.4f}, {1, 2, 3}, 1.5f, 0.6f},
        {"Wolf", "Animals/Materials/GreyWolf", 120, 12, 100, 100, 5, true, {0.35f, 1.2f, 0.9f}, {1, 2, 3}, 3, 1.3f},
        {"Boar", "Animals/Materials/Boar", 150, 15, 120, 130, 7, true, {0.4f, 1.2f, 0.9f}, {1, 2, 2.6f}, 3, 1.4f},
        {"Bear", "Animals/Materials/Bear", 260, 25, 200, 220, 9, true, {0.6f, 1.8f, 1.5f}, {0.8f, 1.6f, 2.4f}, 3.5f, 1.8f},
    };
    return kinds;
}

void BuildCreature(engine::SceneObject& root, const CreatureKind& kind) {
    root.setLayer(CreatureLayer());
    root.setTag("Enemy");
    AddBody(root, kind.size);
    auto& stats = root.AddComponent<animal::Stats>();
    stats.AddStat("Health", kind.healthMax);
    auto& animator = AddAnimator(root, "Animals/Graphs/Animal");

    auto& controller = root.AddComponent<animal::Animal>();
    controller.speedSets.push_back(MakeSpeedSet("Ground", kind.gears, 1.5f, 200));
    controller.modes.push_back(MakeAttackMode({{1, "Bite", 0.9f, 1, 0.25f, 0.55f}, {2, "Swipe", 1.0f, 1, 0.3f, 0.6f}}));
    controller.animator = &animator;

    auto& control = root.AddComponent<animal::AIControl>();
    control.animal = &controller;
    control.stoppingDistance = kind.size.length * 0.5f + 0.9f;
    auto& brain = root.AddComponent<animal::AIBrain>();
    brain.animal = &controller;
    brain.control = &control;
    brain.aggressive = kind.aggressive;
    brain.attackRange = control.stoppingDistance + 0.6f;

    auto& jaw = AddAttackTrigger(root, "Jaw", 1, kind.size, 1 << PlayerLayer());
    auto& alignment = root.AddComponent<animal::AttackAlignment>();
    alignment.animal = &controller;
    alignment.LookRadius = kind.lookRadius;
    alignment.DistanceRadius = kind.distanceRadius;
    alignment.alignLayers = 1 << PlayerLayer();

    engine::Renderer& look = AddLook(root, kind.size, kind.material);
    FloatingDisplay display = AddFloatingDisplay(root, kind.size.height + 0.5f);
    auto& marker = engine::SceneObject::Create("Marker", &root);
    marker.AddComponent<hudnav::HUDNavigationElement>();

    auto& s = root.AddComponent<game::AnimalStats>();
    s.AnimalStateType = game::AnimalStateType::Enemy;
    s.isAnimal = true;
    s.CreatureName = kind.name;
    s.animator = &animator;
    s.rigid = root.GetComponent<engine::Rigidbody>();
    s.mAnimal = &controller;
    s.aiControl = &control;
    s.aiBrain = &brain;
    s.Stats = &stats;
    s.aiAttack = &jaw;
    s.HealthMax = kind.healthMax;
    s.DefaultAttack = kind.defaultAttack;
    s.SkillExperience = kind.skillExperience;
    s.LevelExperience = kind.levelExperience;
    s.Coins = kind.coins;
    s.AnimalUITran = display.root;
    s.NameText = display.name;
    s.healthText = display.health;
    s.healthSlider = display.bar;
    s.skinRender = &look;
    s.defaultLookRadius = kind.lookRadius;
    s.defaultDistanceRadius = kind.distanceRadius;

    // Quest messages: its death sends the root's list; being eaten sends the second of the extras'.
    root.AddComponent<quest::QuestMessageEvents>().messages = {{"Kill", kind.name, {}}};
    auto& extras = engine::SceneObject::Create("- Extras -", &root);
    engine::SceneObject::Create("QuestTrigger", &extras).AddComponent<quest::QuestMessageEvents>().messages = {
        {"Find", kind.name, {}}, {"Eat", kind.name, {}}};

    engine::Ref<game::AnimalStats> owner(&s);
    stats.Stat_Get("Health")->OnValueChange.AddListener(owner, [owner](float) {
        if (owner) owner->OnHealthChange();
    });
}
}  // namespace

const std::vector<std::string>& CreatureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& k : Kinds()) n.push_back(k.name);
        return n;
    }();
    return names;
}

void RegisterCreatureTemplates() {
    for (const auto& kind : Kinds())
        engine::Templates::Register("Enemy/" + kind.name, [&kind](engine::SceneObject& root) { BuildCreature(root, kind); });
}

}  // namespace content
