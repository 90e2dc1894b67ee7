#include <string>
#include <vector>

#include "Script/AI/AnimalStats.h"
#include "Script/Skill/Player.h"
#include "content/Animals/AnimalParts.h"
#include "content/Animals/AnimalTemplates.h"
#include "Script/Skill/PlayerSkills.h"
#include "content/Skills/SkillContent.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/util/Log.h"
#include "packages/animal/AnimalInput.h"
#include "packages/animal/AttackAlignment.h"
#include "packages/animal/DamageReceiver.h"
#include "packages/animal/EffectManager.h"
#include "packages/animal/Footsteps.h"
#include "packages/animal/Pickables.h"
#include "packages/animal/Stats.h"

namespace content {
namespace {
using namespace content::animals;

struct GearSet {
    std::string name;
    std::vector<float> gears;
    float position;
};

// One animal the player can play.
struct PlayerKind {
    std::string name;
    game::AnimalType type;
    std::string material;
    std::string graph;
    BodySize size;
    std::vector<GearSet> sets;
    bool canJump, canSprayWater, canSetSpeed;
    bool flyTrails;
};

const std::vector<PlayerKind>& Kinds() {
    static const std::vector<PlayerKind> kinds = {
        {"Wolf", game::AnimalType::Land, "Animals/Materials/Wolf", "Animals/Graphs/Animal", {0.35f, 1.2f, 0.9f},
         {{"Ground", {1, 2, 3}, 1.5f}}, true, false, true, false},
        {"Dolphin", game::AnimalType::Aquatic, "Animals/Materials/Dolphin", "Animals/Graphs/Swimmer", {0.4f, 1.8f, 0.8f},
         {{"Swim", {1, 2, 3}, 1.6f}, {"Underwater", {1, 2, 3}, 1.6f}}, false, true, true, false},
        {"Crocodile", game::AnimalType::Amphibians, "Animals/Materials/Crocodile", "Animals/Graphs/Animal",
         {0.35f, 2.0f, 0.6f}, {{"Ground", {1, 2, 3}, 1.2f}, {"Swim", {1, 2, 3}, 1.4f}, {"Underwater", {1, 2, 3}, 1.4f}},
         false, true, true, false},
        {"Eagle", game::AnimalType::Fly, "Animals/Materials/Eagle", "Animals/Graphs/Animal", {0.25f, 0.7f, 0.6f},
         {{"Ground", {1, 2}, 1.0f}, {"Fly", {1, 2, 3}, 3.0f}, {"Swim", {1}, 0.8f}}, true, false, true, true},
    };
    return kinds;
}

engine::SceneObject& AddTrail(engine::SceneObject& root, const char* name, float side) {
    auto& trail = engine::SceneObject::Create(name, &root);
    trail.transform().setLocalPosition({side, 0.3f, -0.2f});
    auto& ps = trail.AddComponent<engine::ParticleSystem>();
    ps.main.playOnAwake = false;
    ps.emission.rateOverTime = 30;
    ps.main.startLifetime = 0.6f;
    trail.SetActive(false);
    return trail;
}

void BuildPlayerAnimal(engine::SceneObject& root, const PlayerKind& kind) {
    root.setLayer(PlayerLayer());
    root.setTag("Player");
    AddBody(root, kind.size);
    auto& stats = root.AddComponent<animal::Stats>();
    stats.AddStat("Health", 100);
    auto& animator = AddAnimator(root, kind.graph);

    auto& controller = root.AddComponent<animal::Animal>();
    for (auto& set : kind.sets) controller.speedSets.push_back(MakeSpeedSet(set.name, set.gears, set.position));
    controller.modes.push_back(MakeAttackMode({{1, "Bite", 0.7f, 1, 0.15f, 0.45f},
                                           {2, "Claw", 0.8f, 1, 0.2f, 0.5f},
                                           {3, "DoubleClaw", 1.0f, 2, 0.2f, 0.7f}}));
    controller.modes.push_back(MakeActionMode());
    controller.animator = &animator;
    root.AddComponent<animal::AnimalInput>().animal = &controller;
    auto& receiver = root.AddComponent<animal::DamageReceiver>();
    receiver.animal = &controller;
    receiver.stats = &stats;

    auto* attackVar = engine::Resources::Load<animal::FloatVar>("Animals/PlayerAttack");
    auto* doubleAttackVar = engine::Resources::Load<animal::FloatVar>("Animals/PlayerDoubleAttack");
    if (!attackVar || !doubleAttackVar)
        engine::Log::Error("Animal template " + root.name() + ": missing Animals/PlayerAttack or PlayerDoubleAttack");
    const int creatures = 1 << CreatureLayer();
    auto& jaw = AddAttackTrigger(root, "Jaw", 1, kind.size, creatures);
    jaw.statModifier.Value = animal::FloatReference(attackVar);
    auto& claws = AddAttackTrigger(root, "Claws", 2, kind.size, creatures);
    claws.statModifier.Value = animal::FloatReference(doubleAttackVar);
    auto& alignment = root.AddComponent<animal::AttackAlignment>();
    alignment.animal = &controller;
    alignment.LookRadius = 3;
    alignment.DistanceRadius = kind.size.length * 0.5f + 0.8f;
    alignment.alignLayers = creatures;
    root.AddComponent<animal::Picker>();

    auto& effects = root.AddComponent<animal::EffectManager>();
    if (kind.flyTrails) {
        effects.Effects.push_back({0, "TrailLeft", &AddTrail(root, "TrailLeft", -kind.size.length)});
        effects.Effects.push_back({1, "TrailRight", &AddTrail(root, "TrailRight", kind.size.length)});
    }
    auto& stepSource = root.AddComponent<engine::AudioSource>();
    stepSource.playOnAwake = false;
    auto& steps = root.AddComponent<animal::Footsteps>();
    steps.animal = &controller;
    steps.source = &stepSource;
    for (const char* clip : {"Animals/Audio/Step1", "Animals/Audio/Step2", "Animals/Audio/Step3"})
        if (auto* c = engine::Resources::Load<engine::AudioClip>(clip)) steps.clips.emplace_back(c);

    engine::Renderer& look = AddLook(root, kind.size, kind.material);

    // The player pushes its health first, so the statistics start from the pushed maximum.
    auto& p = root.AddComponent<game::Player>();
    p.mAnimal = &controller;
    p.mStats = &stats;
    p.attackVar = attackVar;
    p.doubleAttackVar = doubleAttackVar;
    p.animalType = kind.type;
    p.CanJump = kind.canJump;
    p.CanSprayWater = kind.canSprayWater;
    p.CanSetSpeed = kind.canSetSpeed;
    p.rigid = root.GetComponent<engine::Rigidbody>();
    p.effectManager = &effects;
    p.mSkill = &AddPlayerSkills(root, kind.name, kind.size.height * 0.6f, kind.size.length * 0.5f + kind.size.radius);

    auto& s = root.AddComponent<game::AnimalStats>();
    s.AnimalStateType = game::AnimalStateType::Player;
    s.isPlayer = true;
    s.isAnimal = true;
    s.CreatureName = kind.name;
    s.animator = &animator;
    s.rigid = root.GetComponent<engine::Rigidbody>();
    s.mAnimal = &controller;
    s.Stats = &stats;
    s.skinRender = &look;

    engine::Ref<game::AnimalStats> owner(&s);
    stats.Stat_Get("Health")->OnValueChange.AddListener(owner, [owner](float) {
        if (owner) owner->OnHealthChange();
    });
    controller.OnStateChange.AddListener(owner, [owner](int state) {
        if (owner && state == animal::StateID::Death) owner->OnAnimalDeath();
    });
}
}  // namespace

int PlayerAnimalCount() { return static_cast<int>(Kinds().size()); }

void RegisterPlayerAnimalTemplates() {
    for (std::size_t i = 0; i < Kinds().size(); ++i) {
        const PlayerKind& kind = Kinds()[i];
        engine::Templates::Register("GameScene/Animal" + std::to_string(i),
                                    [&kind](engine::SceneObject& root) { BuildPlayerAnimal(root, kind); });
    }
}

}  // namespace content
