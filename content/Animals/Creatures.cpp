/*
 * Turns a table of creature kinds into scene-object templates: each row is registered with a
 * callback that assembles one creature from it. The rows live in a static table that is never
 * changed after it is filled, so the callbacks can keep references to them. A build starts with
 * the shared base (body, health, animator), then adds the controller, the AI, the voice and the
 * look, and last the statistics, which receive pointers to the pieces made before them. The list
 * of creature names comes from the same table, so names and templates keep one order.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "Script/AI/AnimalStats.h"
#include "content/Animals/AnimalParts.h"
#include "content/Animals/AnimalTemplates.h"
#include "content/UI/PlayerScreens.h"
#include "engine/physics/Layers.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ObjectTemplate.h"
#include "packages/animal/Stats.h"
#include "packages/hudnav/HUDNavigation.h"
#include "packages/quest/QuestMessageEvents.h"

namespace content {
namespace {
using namespace content::animals;

// One kind of wild creature: its rewards, strength, size and temper. Its template is "Enemy/" + name.
struct CreatureKind {
    // Also the subject of the quest messages and the text given to the map marker, so renaming a
    // kind changes what quests receive, not just the template's key.
    std::string name;
    // Passed to AddLook without a model name, so its last part picks the model too: the Wolf row's
    // "Animals/Materials/GreyWolf" is drawn as "GreyWolf", not as "Wolf".
    std::string material;
    // Goes to both the "Health" stat and the statistics' HealthMax, so the two start from the same
    // maximum.
    float healthMax;
    // Attack before the level roll and the player's level scale it.
    float defaultAttack;
    // What a kill pays, before the kill reward factor (game::CreatureStatsBase::kKillRewardFactor).
    float skillExperience;
    float levelExperience;
    int coins;
    // Attacks the player on sight; otherwise it flees.
    bool aggressive;
    // Shapes more than the body: the AI's parts, the look and the width of the health bar are
    // derived from it too.
    BodySize size;
    // The vertical value of each ground gear.
    std::vector<float> gears;
    // Attack alignment radii (metres), before the spawner scales them by the copy's size.
    float lookRadius;
    float distanceRadius;
    // How far an aggressive one sees the player's animal, and how far it chases it (metres).
    float sightRange = 12;
    // Larger than sightRange in every row (50 against 35, or the defaults 20 against 12), so prey
    // noticed at the edge of sight is not given up at once.
    float chaseRange = 20;
    // Its calls: now and then while it lives, when it attacks, and when it dies.
    VoiceClips voice;
};

// Filled on the first call and kept until the program ends. The template callbacks refer to its
// elements, so it must stay const and must not be rebuilt or resized.
const std::vector<CreatureKind>& Kinds() {
    // Designated initialisers must follow the order of the struct's fields, and a field left out
    // takes its default. kVoice is a plain character pointer, so it is wrapped in std::string
    // before a clip name can be appended.
    static const std::vector<CreatureKind> kinds = {
        {.name = "Deer", .material = "Animals/Materials/Deer", .healthMax = 80, .defaultAttack = 4,
         .skillExperience = 60, .levelExperience = 80, .coins = 3, .aggressive = false,
         .size = {.radius = 0.35f, .length = 1.3f, .height = 1.2f}, .gears = {1, 2.5f, 4},
         .lookRadius = 2.5f, .distanceRadius = 1.2f,
         .voice = {.attack = std::string(kVoice) + "DeerCall", .death = std::string(kVoice) + "Fall", .idle = {std::string(kVoice) + "DeerCall"}, .idleMin = 12, .idleMax = 30}},
        {.name = "Rabbit", .material = "Animals/Materials/Rabbit", .healthMax = 30, .defaultAttack = 1,
         .skillExperience = 20, .levelExperience = 30, .coins = 1, .aggressive = false,
         .size = {.radius = 0.2f, .length = 0.4f, .height = 0.4f}, .gears = {1, 2, 3},
         .lookRadius = 1.5f, .distanceRadius = 0.6f,
         .voice = {.attack = std::string(kVoice) + "RabbitSqueak", .death = std::string(kVoice) + "RabbitSqueak", .idle = {}}},
        {.name = "Wolf", .material = "Animals/Materials/GreyWolf", .healthMax = 120, .defaultAttack = 12,
         .skillExperience = 100, .levelExperience = 100, .coins = 5, .aggressive = true,
         .size = {.radius = 0.35f, .length = 1.2f, .height = 0.9f}, .gears = {1, 2, 3},
         .lookRadius = 3, .distanceRadius = 1.3f, .sightRange = 35, .chaseRange = 50,
         .voice = {.attack = std::string(kVoice) + "WolfGrowl", .attackSound = std::string(kVoice) + "Bite", .death = std::string(kVoice) + "Fall", .idle = {std::string(kVoice) + "WolfHowl"}, .idleMin = 15, .idleMax = 40}},
        {.name = "Boar", .material = "Animals/Materials/Boar", .healthMax = 150, .defaultAttack = 15,
         .skillExperience = 120, .levelExperience = 130, .coins = 7, .aggressive = true,
         .size = {.radius = 0.4f, .length = 1.2f, .height = 0.9f}, .gears = {1, 2, 2.6f},
         .lookRadius = 3, .distanceRadius = 1.4f, .sightRange = 35, .chaseRange = 50,
         .voice = {.attack = std::string(kVoice) + "BoarGrunt", .attackSound = std::string(kVoice) + "Bite", .death = std::string(kVoice) + "Fall", .idle = {std::string(kVoice) + "BoarGrunt"}, .idleMin = 8, .idleMax = 20}},
        {.name = "Bear", .material = "Animals/Materials/Bear", .healthMax = 260, .defaultAttack = 25,
         .skillExperience = 200, .levelExperience = 220, .coins = 9, .aggressive = true,
         .size = {.radius = 0.6f, .length = 1.8f, .height = 1.5f}, .gears = {0.8f, 1.6f, 2.4f},
         .lookRadius = 3.5f, .distanceRadius = 1.8f, .sightRange = 35, .chaseRange = 50,
         .voice = {.attack = std::string(kVoice) + "BearGrowl", .attackSound = std::string(kVoice) + "Bite", .death = std::string(kVoice) + "Fall", .idle = {std::string(kVoice) + "BearGrowl"}, .idleMin = 15, .idleMax = 35}},
    };
    return kinds;
}

// The order matters: the controller has to exist before the AI and the voice, and the look before
// the display, whose height is read from the mesh.
void BuildCreature(engine::SceneObject& root, const CreatureKind& kind) {
    const AnimalBase base = AddAnimalBase(root, CreatureLayer(), "Enemy", kind.size, kind.healthMax, "Animals/Graphs/Animal");
    auto& animator = base.animator;

    auto& controller = root.AddComponent<animal::Animal>();
    // At 1.5 metres per second per unit of vertical value, the Deer's last gear (4) gives 6 m/s
    // and the Bear's (2.4) gives 3.6 m/s.
    controller.speedSets.push_back(MakeSpeedSet(animal::SpeedSetName::Ground, kind.gears, 1.5f, 200));
    controller.modes.push_back(MakeAttackMode({
        {.Index = 1, .Name = "Bite", .Duration = 0.9f, .AttackTrigger = 1, .HitStart = 0.25f, .HitEnd = 0.55f},
        {.Index = 2, .Name = "Swipe", .Duration = 1.0f, .AttackTrigger = 1, .HitStart = 0.3f, .HitEnd = 0.6f},
    }));
    controller.animator = &animator;

    // The shift turns a layer number into a mask with one bit set (layer 8 would give 256), so the
    // player's layer is the only one targeted.
    const animal::CreatureAI ai = AddCreatureAI(root, controller, kind.size, kind.aggressive, 1 << PlayerLayer(),
                                                kind.lookRadius, kind.distanceRadius);
    ai.brain.lookRange = kind.sightRange;
    ai.brain.giveUpRange = kind.chaseRange;

    AddVoice(root, &controller, kind.voice);
    // Its result is cast below without a check, which relies on AddLook having made a skinned
    // renderer.
    engine::Renderer& look = AddLook(root, kind.size, kind.material);
    // Above the model's ears and antlers as well as its body.
    const auto* mesh = static_cast<engine::SkinnedMeshRenderer&>(look).sharedMesh();
    // Without a mesh the body height alone counts. For the Deer (height 1.2) a mesh reaching 1.6
    // puts the display at 2.1, and no mesh puts it at 1.7.
    const float top = std::max(kind.size.height, mesh ? mesh->bounds().max().y : 0.0f);
    // The bar is as wide as the longer of the body's length and its diameter: 1.8 for the Bear
    // (1.8 against 1.2) and 0.4 for the Rabbit.
    FloatingDisplay display = AddFloatingDisplay(root, top + 0.5f, std::max(kind.size.length, 2 * kind.size.radius));
    auto& marker = engine::SceneObject::Create("Marker", &root);
    marker.AddComponent<hudnav::HUDNavigationElement>();
    AddMiniMapMarker(root, kind.name);

    auto& s = AddAnimalStats(root, base, controller, look, kind.name);
    s.AnimalStateType = game::AnimalStateType::Enemy;
    // `ai` is a local, but its members are references (which is why a const struct still lets
    // lookRange be set), so these addresses stay valid after this function returns.
    s.aiControl = &ai.control;
    s.aiBrain = &ai.brain;
    s.aiAttack = &ai.jaw;
    s.HealthMax = kind.healthMax;
    s.DefaultAttack = kind.defaultAttack;
    s.SkillExperience = kind.skillExperience;
    s.LevelExperience = kind.levelExperience;
    s.Coins = kind.coins;
    s.AnimalUITran = display.root;
    s.NameText = display.name;
    s.healthText = display.health;
    s.healthSlider = display.bar;
    // Kept unscaled beside the values the AI already got, so that scaling by a copy's size can
    // start from the original: 3 at size 1.2 gives 3.6.
    s.defaultLookRadius = kind.lookRadius;
    s.defaultDistanceRadius = kind.distanceRadius;

    // Quest messages: its death sends the root's list; being eaten sends the second of the extras'.
    root.AddComponent<quest::QuestMessageEvents>().messages = {{"Kill", kind.name, {}}};
    auto& extras = engine::SceneObject::Create("- Extras -", &root);
    // Entries are picked by position, so "Eat" must stay second; a new message belongs at the end.
    engine::SceneObject::Create("QuestTrigger", &extras).AddComponent<quest::QuestMessageEvents>().messages = {
        {"Find", kind.name, {}}, {"Eat", kind.name, {}}};
}
}  // namespace

// Copied from the table once, on the first call; later calls return the same list, so callers may
// keep the reference.
const std::vector<std::string>& CreatureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& k : Kinds()) n.push_back(k.name);
        return n;
    }();
    return names;
}

void RegisterCreatureTemplates() {
    // The loop variable has to be a reference: the lambda captures it by reference and is used
    // after the loop, so a copy made for each pass would be gone by then.
    for (const auto& kind : Kinds())
        engine::Templates::Register("Enemy/" + kind.name, [&kind](engine::SceneObject& root) { BuildCreature(root, kind); });
}

}  // namespace content
