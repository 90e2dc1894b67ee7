/*
 * Builds the animals a player can choose from a static table, where a row's position is the
 * animal's public index. Registration turns each row into a template whose callback assembles the
 * scene object: base, controller with its speed sets and modes, controls, effects, sounds and
 * look, then the Player component and finally the statistics. Player and the controls share the
 * same two attack variables. A listener on the controller's state changes links movement to the
 * statistics, reporting death and switching the swim attack.
 */
#include <string>
#include <vector>

#include "Script/AI/AnimalStats.h"
#include "Script/Skill/Player.h"
#include "Script/Skill/PlayerSkills.h"
#include "content/Animals/AnimalParts.h"
#include "content/Animals/AnimalTemplates.h"
#include "content/Skills/SkillContent.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/util/Log.h"
#include "packages/animal/EffectManager.h"
#include "packages/animal/Stats.h"
#include "packages/quest/QuestJournal.h"

namespace content {
namespace {
using namespace content::animals;

// One speed set of a player animal: its name (animal::SpeedSetName), the vertical value of each gear
// (the player's speed attribute rewrites them) and metres per second per unit of vertical value.
struct GearSet {
    std::string name;
    std::vector<float> gears;
    // Multiplied by the gear's value: the Wolf's third gear gives 3 * 1.5 = 4.5 m/s on the ground,
    // the Eagle's gives 3 * 3 = 9 m/s in flight.
    float position;
};

// One animal the player can play; its template is "GameScene/Animal" + its index in the table.
struct PlayerKind {
    // Also handed to the skills and the statistics, so it identifies the animal beyond this table.
    std::string name;
    game::AnimalType type;
    std::string material;
    std::string graph;
    // Besides the body and look, it sets where the skills are placed and how far apart the wing
    // trails sit.
    BodySize size;
    // A kind gets just the sets listed here: the Dolphin has no Ground set, and the Eagle has no
    // Underwater set.
    std::vector<GearSet> sets;
    // Which action buttons the HUD shows.
    bool canJump = false, canSprayWater = false, canSetSpeed = false;
    // Wing trails (effects 0 and 1) shown while flying.
    bool flyTrails = false;
    // Its calls: the attack's, the action's (the howl) and its cry when it dies.
    VoiceClips voice;
};

// The order is part of the interface: the index forms the template name and is what
// PlayerAnimalName takes. A row inserted in the middle would shift the animals after it, so new
// ones go at the end.
const std::vector<PlayerKind>& Kinds() {
    using Set = animal::SpeedSetName;
    // A flag not named in a row is false, so the Wolf row, which leaves out canSprayWater, gets no
    // such button.
    static const std::vector<PlayerKind> kinds = {
        {.name = "Wolf",
         .type = game::AnimalType::Land,
         .material = "Animals/Materials/Wolf",
         .graph = "Animals/Graphs/Animal",
         .size = {.radius = 0.35f, .length = 1.2f, .height = 0.9f},
         .sets = {{.name = Set::Ground, .gears = {1, 2, 3}, .position = 1.5f}},
         .canJump = true,
         .canSetSpeed = true,
         .voice = {.attack = std::string(kVoice) + "WolfGrowl", .attackSound = std::string(kVoice) + "Bite", .action = std::string(kVoice) + "WolfHowl", .death = std::string(kVoice) + "Fall"}},
        {.name = "Dolphin",
         .type = game::AnimalType::Aquatic,
         .material = "Animals/Materials/Dolphin",
         .graph = "Animals/Graphs/Swimmer",
         .size = {.radius = 0.4f, .length = 1.8f, .height = 0.8f},
         .sets = {{.name = Set::Swim, .gears = {1, 2, 3}, .position = 1.6f},
                  {.name = Set::Underwater, .gears = {1, 2, 3}, .position = 1.6f}},
         .canSprayWater = true,
         .canSetSpeed = true,
         .voice = {.attack = std::string(kVoice) + "DolphinWhistle", .attackSound = std::string(kVoice) + "Bite", .action = std::string(kVoice) + "DolphinWhistle", .death = std::string(kVoice) + "FishSplash"}},
        {.name = "Crocodile",
         .type = game::AnimalType::Amphibians,
         .material = "Animals/Materials/Crocodile",
         .graph = "Animals/Graphs/Animal",
         .size = {.radius = 0.35f, .length = 2.0f, .height = 0.6f},
         .sets = {{.name = Set::Ground, .gears = {1, 2, 3}, .position = 1.2f},
                  {.name = Set::Swim, .gears = {1, 2, 3}, .position = 1.4f},
                  {.name = Set::Underwater, .gears = {1, 2, 3}, .position = 1.4f}},
         .canSprayWater = true,
         .canSetSpeed = true,
         .voice = {.attack = std::string(kVoice) + "CrocHiss", .attackSound = std::string(kVoice) + "Bite", .action = std::string(kVoice) + "CrocHiss", .death = std::string(kVoice) + "Fall"}},
        {.name = "Eagle",
         .type = game::AnimalType::Fly,
         .material = "Animals/Materials/Eagle",
         .graph = "Animals/Graphs/Animal",
         .size = {.radius = 0.25f, .length = 0.7f, .height = 0.6f},
         .sets = {{.name = Set::Ground, .gears = {1, 2}, .position = 1.0f},
                  {.name = Set::Fly, .gears = {1, 2, 3}, .position = 3.0f},
                  {.name = Set::Swim, .gears = {1}, .position = 0.8f}},
         .canJump = true,
         .canSetSpeed = true,
         .flyTrails = true,
         .voice = {.attack = std::string(kVoice) + "EagleCry", .attackSound = "Audio/Skill/Claw", .action = std::string(kVoice) + "EagleCry", .death = std::string(kVoice) + "Fall"}},
    };
    return kinds;
}

// Makes one wing trail as a child of `root`, `side` units along its local x axis; a negative value
// is the left wing. The caller hands the result to the effect manager.
engine::SceneObject& AddTrail(engine::SceneObject& root, const char* name, float side) {
    auto& trail = engine::SceneObject::Create(name, &root);
    trail.transform().setLocalPosition({side, 0.3f, -0.2f});
    auto& ps = trail.AddComponent<engine::ParticleSystem>();
    // Together with the inactive object below, this keeps the trail from emitting until the effect
    // is started.
    ps.main.playOnAwake = false;
    ps.emission.rateOverTime = 30;
    ps.main.startLifetime = 0.6f;
    trail.SetActive(false);
    return trail;
}

// Later steps use what earlier ones made: the controls need the controller and the base's stats,
// Player needs the effect manager, and the statistics need the look.
void BuildPlayerAnimal(engine::SceneObject& root, const PlayerKind& kind) {
    // The player's health is pushed by Player from the saved progression; 100 until then.
    const AnimalBase base = AddAnimalBase(root, PlayerLayer(), "Player", kind.size, 100, kind.graph);
    auto& animator = base.animator;

    auto& controller = root.AddComponent<animal::Animal>();
    // Added in table order, one set for each way of moving; gears and speed factor come straight
    // from the row.
    for (auto& set : kind.sets) controller.speedSets.push_back(MakeSpeedSet(set.name, set.gears, set.position));
    controller.modes.push_back(MakeAttackMode({
        {.Index = 1, .Name = "Bite", .Duration = 0.7f, .AttackTrigger = 1, .HitStart = 0.15f, .HitEnd = 0.45f},
        {.Index = 2, .Name = "Claw", .Duration = 0.8f, .AttackTrigger = 1, .HitStart = 0.2f, .HitEnd = 0.5f},
        // The double attack of the double-claw skill strikes with the claws (trigger 2).
        {.Index = 3, .Name = "DoubleClaw", .Duration = 1.0f, .AttackTrigger = 2, .HitStart = 0.2f, .HitEnd = 0.7f},
    }));
    controller.modes.push_back(MakeActionMode());
    controller.animator = &animator;
    // The same two objects go to the controls and to Player below, so a value written through one
    // is what the other reads.
    auto* attackVar = engine::Resources::Load<animal::FloatVar>("Animals/PlayerAttack");
    auto* doubleAttackVar = engine::Resources::Load<animal::FloatVar>("Animals/PlayerDoubleAttack");
    // A missing variable is only logged and the build goes on, so the pointers passed on below may
    // be null.
    if (!attackVar || !doubleAttackVar)
        engine::Log::Error("Animal template " + root.name() + ": missing Animals/PlayerAttack or PlayerDoubleAttack");
    // Its bites reach the creatures and the scene animals.
    animal::AddPlayerControls(root, controller, base.stats, kind.size, (1 << CreatureLayer()) | (1 << SceneAnimalLayer()),
                              attackVar, doubleAttackVar);
    root.AddComponent<quest::QuestJournal>();

    auto& effects = root.AddComponent<animal::EffectManager>();
    // The first member is the effect's id: 0 is the left trail and 1 the right. For the Eagle
    // (length 0.7) they sit at x = -0.7 and x = 0.7.
    if (kind.flyTrails) {
        effects.Effects.push_back({0, "TrailLeft", &AddTrail(root, "TrailLeft", -kind.size.length)});
        effects.Effects.push_back({1, "TrailRight", &AddTrail(root, "TrailRight", kind.size.length)});
    }
    AddFootsteps(root, controller);
    AddVoice(root, &controller, kind.voice);

    engine::Renderer& look = AddLook(root, kind.size, kind.material);

    // The player pushes its health first, so the statistics start from the pushed maximum.
    auto& p = root.AddComponent<game::Player>();
    p.mAnimal = &controller;
    p.mStats = &base.stats;
    p.attackVar = attackVar;
    p.doubleAttackVar = doubleAttackVar;
    p.animalType = kind.type;
    p.CanJump = kind.canJump;
    p.CanSprayWater = kind.canSprayWater;
    p.CanSetSpeed = kind.canSetSpeed;
    // Relies on AddAnimalBase having already put the dynamic body on this root.
    p.rigid = root.GetComponent<engine::Rigidbody>();
    p.effectManager = &effects;
    // Passes 60% of the height, then half the length plus the radius: for the Wolf 0.9 * 0.6 =
    // 0.54 and 0.6 + 0.35 = 0.95. Both follow the row's size, so a resized animal needs no new
    // numbers here.
    p.mSkill = &AddPlayerSkills(root, kind.name, kind.size.height * 0.6f, kind.size.length * 0.5f + kind.size.radius);

    auto& s = AddAnimalStats(root, base, controller, look, kind.name);
    s.AnimalStateType = game::AnimalStateType::Player;
    s.isPlayer = true;

    // The listener can be called after the statistics are gone, so it holds a Ref that it can test
    // instead of a bare pointer.
    engine::Ref<game::AnimalStats> owner(&s);
    // Death is handled first and leaves the swim attack as it was. Any other state sets it: Swim
    // and Underwater turn it on, while the rest, such as walking or flying, turn it off.
    controller.OnStateChange.AddListener(owner, [owner](int state) {
        if (!owner) return;
        if (state == animal::StateID::Death) owner->OnAnimalDeath();
        else owner->SetSwimAttackActive(state == animal::StateID::Swim || state == animal::StateID::Underwater);
    });
}
}  // namespace

// Taken from the table, so adding a row raises the count and registers its template without
// further edits.
int PlayerAnimalCount() { return static_cast<int>(Kinds().size()); }

// The range is tested before the cast, because a negative index would become a huge unsigned one.
// With four rows, 3 gives "Eagle", while 4 and -1 give empty text.
std::string PlayerAnimalName(int index) {
    return index >= 0 && index < PlayerAnimalCount() ? Kinds()[static_cast<std::size_t>(index)].name : std::string{};
}

void RegisterPlayerAnimalTemplates() {
    for (std::size_t i = 0; i < Kinds().size(); ++i) {
        // Refers to the table's own element, not to a copy, so the captured reference stays valid
        // when the template is built later.
        const PlayerKind& kind = Kinds()[i];
        engine::Templates::Register("GameScene/Animal" + std::to_string(i),
                                    [&kind](engine::SceneObject& root) { BuildPlayerAnimal(root, kind); });
    }
}

}  // namespace content
