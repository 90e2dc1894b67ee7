/*
 * Registers the templates of fish, fish schools, scene animals and birds, and furnishes a game
 * scene with the objects that use them. Templates are linked by name: schools, flocks and the
 * meadow's spawner look theirs up with Templates::Find, so RegisterWorldTemplates has to run
 * before AddWorldExtras. Places are worked out from two things in the MapWorld, the start point
 * and the lake. With the lake disabled there are no gulls, no lake sign and no lake creatures,
 * while the rest is still built. The builders wire components to each other by hand, so a
 * component is added before the field that refers to it is set.
 */
#include "content/World/WorldExtras.h"

#include <string>

#include "Script/ActiveTrigger.h"
#include "Script/AI/AnimalStats.h"
#include "Script/Controller/BirdsAreaTrigger.h"
#include "Script/Controller/GlobalFlock.h"
#include "Script/Controller/GroupState.h"
#include "Script/Controller/SceneAnimalHit.h"
#include "Script/Controller/SceneWildAnimalAction.h"
#include "Script/Controller/SpawnAnimals.h"
#include "Script/QualitySet.h"
#include "Script/SkyRoatate.h"
#include "Script/SprayWaterEffect.h"
#include "Script/WeatherController.h"
#include "content/Animals/AnimalParts.h"
#include "content/PhysicsLayers.h"
#include "content/UI/PlayerScreens.h"
#include "content/scenes/GameScene.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorGraph.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Settings.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/terrain/Terrain.h"
#include "packages/animal/Interactable.h"
#include "packages/flock/Bird.h"
#include "packages/flock/FlockBox.h"
#include "packages/flock/FlockController.h"
#include "packages/pool/SpawnPool.h"
#include "packages/quest/QuestMessageEvents.h"
#include "packages/water/ImageEffects.h"
#include "packages/water/Water.h"

namespace content {
namespace {
using engine::SceneObject;
using engine::Vector3;
using State = game::SceneWildAnimalAction::State;

// Shared by the scene animals and the pigeons; the gulls use the "Flyer" graph and the fish the
// swimmer's.
constexpr char kSceneAnimalGraph[] = "Animals/Graphs/SceneAnimal";
// The length of the graph's "Dead" state: a killed scene animal is removed when it has played.
constexpr float kDeathSeconds = 1.0f;
constexpr char kSwimmerGraph[] = "Animals/Graphs/Swimmer";

// One kind of fish of the lake's schools ("EnemyFish/<name>"): what it is worth, and how big it is.
struct FishKind {
    // Also picks the template "EnemyFish/<name>" and the material "Animals/Materials/<name>", so a
    // new kind needs a material of the same name.
    std::string name;
    float healthMax;
    float levelExperience;
    float skillExperience;
    int coins;
    // Sizes the collider and the look together: a carp of 0.35 is 1.05 long and 0.7 high.
    float radius;
};
// The template builders registered below keep references into this array, so it must live as long
// as the templates do.
const FishKind kFish[] = {
    {.name = "Perch", .healthMax = 20, .levelExperience = 12, .skillExperience = 10, .coins = 1, .radius = 0.25f},
    {.name = "Carp", .healthMax = 35, .levelExperience = 20, .skillExperience = 15, .coins = 2, .radius = 0.35f},
};

// One kind of scene animal ("SceneAnimal/<name>") and what its sense of the player's animal does.
struct SceneAnimalKind {
    std::string name;
    State onSensePlayer;
    // Copied to the action's life when the animal is built.
    float life;
    // Radius of the trigger sphere around the animal, apart from its solid capsule.
    float senseRadius;
    float speed;
    const char* call;  // its idle call under the voices' folder
    animal::BodySize body;  // the model's size
};
const SceneAnimalKind kSceneAnimals[] = {
    // Goats run from the player; a hit only startles them (life is never lowered).
    {.name = "Goat", .onSensePlayer = State::Evade, .life = 100, .senseRadius = 10, .speed = 3.5f, .call = "GoatBleat",
     .body = {.radius = 0.28f, .length = 1.0f, .height = 1.0f}},
    // Geese chase the player and fall to the first hit.
    {.name = "Goose", .onSensePlayer = State::Pursue, .life = 0, .senseRadius = 14, .speed = 2.5f, .call = "GooseHonk",
     .body = {.radius = 0.25f, .length = 0.8f, .height = 0.9f}},
};

// Fills an empty root with one fish. The stats come last because they point at the animator, body,
// flock agent and look made before them.
void buildFish(SceneObject& root, const FishKind& kind) {
    root.setLayer(animals::CreatureLayer());
    auto& agent = root.AddComponent<flock::FlockAgent>();
    auto& body = root.AddComponent<engine::Rigidbody>();
    // The school carries its fish, so their bodies follow their transforms (a dead fish stays where it
    // died). A dynamic body would keep the gravity its death switched on when the pool hands the fish
    // out again, and drag it to the bottom of its next school.
    body.setIsKinematic(true);
    body.setUseGravity(false);
    root.AddComponent<engine::SphereCollider>().setRadius(kind.radius);
    auto& animator = root.AddComponent<engine::Animator>();
    animator.setRuntimeAnimatorController(engine::Resources::Load<engine::AnimatorGraph>(kSwimmerGraph));
    auto& look = animals::AddLook(root, {.radius = kind.radius, .length = kind.radius * 3, .height = kind.radius * 2},
                                  "Animals/Materials/" + kind.name);
    auto& stats = root.AddComponent<game::AnimalStats>();
    stats.CreatureName = kind.name;
    stats.isAnimal = false;
    stats.HealthMax = kind.healthMax;
    stats.LevelExperience = kind.levelExperience;
    stats.SkillExperience = kind.skillExperience;
    stats.Coins = kind.coins;
    stats.animator = animator;
    stats.rigid = body;
    stats.agend = agent;
    stats.skinRender = look;
    AddMiniMapMarker(root, kind.name);
}

// One school holds ten fish, six perch and four carp, in a box 14 wide and deep but just 3 high,
// which suits a lake.
void buildSchool(SceneObject& root) {
    auto& box = root.AddComponent<flock::FlockBox>();
    box.boxSize = {14, 3, 14};
    box.maxSpeed = 2.5f;
    box.populations = {{.prefab = engine::Templates::Find("EnemyFish/Perch"), .population = 6},
                       {.prefab = engine::Templates::Find("EnemyFish/Carp"), .population = 4}};
    // The right side of the assignment runs first, so the sprite renderer is on the object before
    // the GroupState is added.
    root.AddComponent<game::GroupState>().skinRender = root.AddComponent<engine::SpriteRenderer>();
}

// Builds one animal in three steps: the body with its agent, look and voice, then the action with
// the hit receiver that refers to it, and last a child object that senses the player's animal and
// switches the action's state.
void buildSceneAnimal(SceneObject& root, const SceneAnimalKind& kind) {
    // Their own layer: the player's bites reach it, the player's triggers and zones never hear it.
    root.setLayer(animals::SceneAnimalLayer());
    // The capsule has one size for goats and geese alike; kind.body shapes just the look.
    auto& capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule.setRadius(0.4f);
    capsule.setHeight(1.2f);
    root.AddComponent<engine::NavMeshAgent>().speed = kind.speed;
    root.AddComponent<engine::Animator>().setRuntimeAnimatorController(
        engine::Resources::Load<engine::AnimatorGraph>(kSceneAnimalGraph));
    animals::AddLook(root, kind.body, "Animals/Materials/" + kind.name);
    AddMiniMapMarker(root, kind.name);
    animals::AddVoice(root, nullptr, {.idle = {std::string(animals::kVoice) + kind.call}, .idleMin = 6, .idleMax = 16});
    auto& action = root.AddComponent<game::SceneWildAnimalAction>();
    action.life = kind.life;
    // The player's bites and claws reach it as they reach creatures; a dead one goes after its fall.
    auto& hit = root.AddComponent<game::SceneAnimalHit>();
    hit.action = action;
    hit.removeAfter = kDeathSeconds;
    // At the default 0.4 an evade step within six units is shorter than what an agent takes as a move.
    action.evadeSpeed = 2;
    // A child object moves along with the animal and keeps the wide trigger sphere apart from the
    // solid capsule on the root.
    auto& sense = SceneObject::Create("Sense", &root);
    sense.setLayer(animals::SceneAnimalLayer());
    auto& sphere = sense.AddComponent<engine::SphereCollider>();
    sphere.setRadius(kind.senseRadius);
    sphere.setIsTrigger(true);
    auto& zone = sense.AddComponent<animal::Interactable>();
    // The field is a bit mask while PlayerLayer is an index, hence the shift: index 3 would give
    // 8.
    zone.interactorLayers = 1 << animals::PlayerLayer();
    zone.singleUse = false;
    // The listener holds copies of the ref and the state instead of the local references, and
    // tests the ref at each call, because it can be called long after this function has returned.
    engine::Ref<game::SceneWildAnimalAction> ref(action);
    const State onSense = kind.onSensePlayer;
    zone.OnInteraction.AddListener(ref, [ref, onSense](SceneObject* who) {
        if (ref) ref->SetState(who, onSense);
    });
}

// World height of the ground at x, z. The sample is relative to the terrain object, so the
// object's own height is added: a sample of 12 on a terrain at -5 gives 7. Without a terrain the
// result is 0, so the terrain has to be in the scene before the extras are placed.
float groundAt(float x, float z) {
    auto* terrain = engine::FindObjectOfType<engine::Terrain>(true);
    return terrain ? terrain->SampleHeight({x, 0, z}) + terrain->GetPosition().y : 0.0f;
}

// Map points are Vector2, with their y standing for world z; above lifts the point off the ground.
Vector3 onGround(engine::Vector2 xz, float above = 0) { return {xz.x, groundAt(xz.x, xz.y) + above, xz.y}; }

// The first flat area of the terrain counts as the map's start, so the order of flatAreas matters.
// A map without one falls back to (1000, 1000).
engine::Vector2 startOf(const MapWorld& world) {
    return world.terrain.flatAreas.empty() ? engine::Vector2{1000, 1000} : world.terrain.flatAreas.front().center;
}

// Creates an object at the top of the scene whose box is a trigger with its middle at the given
// point. The layer is left alone; callers that want the spawn zone layer set it on the result.
SceneObject& triggerBox(const std::string& name, Vector3 at, Vector3 size) {
    auto& obj = SceneObject::Create(name);
    obj.transform().setPosition(at);
    auto& box = obj.AddComponent<engine::BoxCollider>();
    box.setSize(size);
    box.setIsTrigger(true);
    return obj;
}

void addBirds(engine::Vector2 start) {
    // The box is 30 high with its middle 10 above the ground, so it reaches from 5 below to 25
    // above and still covers ground that rises or dips a little.
    auto& flockObj = triggerBox("Birds", onGround({start.x + 40, start.y + 60}, 10), {30, 30, 30});
    flockObj.AddComponent<engine::AudioSource>().clip =
        engine::Resources::Load<engine::AudioClip>(std::string(animals::kVoice) + "FlockTakeoff");
    flockObj.AddComponent<quest::QuestMessageEvents>().messages = {{"Reach", "Birds", {}}};
    // A child of the flock object, 2 above it and thus 12 above the ground; the flock takes it as
    // its return position.
    auto& roost = SceneObject::Create("Roost", &flockObj);
    roost.transform().setLocalPosition({0, 2, 0});
    auto& birds = flockObj.AddComponent<game::GlobalFlock>();
    birds.birdPrefab = engine::Templates::Find("Birds/Pigeon");
    birds.flightLimits = {12, 6, 12};
    birds.returnPos = roost;
    birds.playerAvoidance = true;
}

void addGulls(const MapWorld& world) {
    const auto& lake = world.terrain.lake;
    if (!lake.enabled) return;
    auto& gullsObj = SceneObject::Create("Gulls");
    // The lake's centre is a map point as well, so its y goes into z, and the height is taken from
    // the water instead of the ground.
    gullsObj.transform().setPosition({lake.center.x, lake.waterLevel + 12, lake.center.y});
    auto& controller = gullsObj.AddComponent<flock::FlockController>();
    auto& box = gullsObj.AddComponent<flock::FlockBox>();
    box.boxSize = {18, 5, 18};
    box.minSpeed = 3;
    box.maxSpeed = 6;
    box.neighbourRadius = 4;
    box.separationDistance = 1.5f;
    box.populations = {{.prefab = engine::Templates::Find("Birds/Gull"), .population = 14}};
    // A square around the round lake: a radius of 50 gives 100 by 100, reaching past the shore at
    // the corners. It spans 30 above and 30 below the water level.
    auto& area = triggerBox("GullArea", {lake.center.x, lake.waterLevel, lake.center.y},
                            {lake.radius * 2, 60, lake.radius * 2});
    area.setLayer(SpawnZoneLayer());  // meets only the player's animal
    auto& watch = area.AddComponent<game::BirdsAreaTrigger>();
    watch.controller = controller;
    watch.tiggerLayer = 1 << animals::PlayerLayer();
}

void addSceneAnimals(engine::Vector2 start) {
    auto& meadow = SceneObject::Create("AnimalMeadow");
    meadow.transform().setPosition(onGround({start.x - 40, start.y + 50}));
    meadow.AddComponent<engine::SpriteRenderer>();
    auto& spawner = meadow.AddComponent<game::SpawnAnimals>();
    // The list gets one entry per row of the table, so a kind added there joins the meadow without
    // a change here.
    for (const auto& kind : kSceneAnimals) spawner.objectToSpawn.push_back(engine::Templates::Find("SceneAnimal/" + kind.name));
    spawner.spawnRadius = 12;
    spawner.enableGroupSpawning = true;
    spawner.maxAnimals = 4;

    auto& hydrant = SceneObject::Create("FireHydrant");
    hydrant.transform().setPosition(onGround({start.x + 12, start.y + 20}));
    hydrant.AddComponent<game::SceneItemAction>().itemType = game::SceneItemType::FireHydrant;
    hydrant.AddComponent<engine::ParticleSystem>().emission.rateOverTime = 40;
    hydrant.AddComponent<game::SprayWaterEffect>();
}

// Places a hidden sign on the shore and a zone that shows it. The start must not lie at the lake's
// centre, as the direction between the two would have no length.
void addLakeSign(const MapWorld& world, engine::Vector2 start) {
    const auto& lake = world.terrain.lake;
    if (!lake.enabled) return;
    // On the shore facing the start, shown while the player's animal stands near it.
    engine::Vector2 toStart = (start - lake.center).normalized();
    // With the centre at (500, 500), a radius of 80 and the start at (500, 700), the direction is
    // (0, 1) and the sign stands at (500, 595), 15 beyond the water's edge.
    const engine::Vector2 shore = lake.center + toStart * (lake.radius + 15);
    auto& sign = SceneObject::Create("LakeSign");
    sign.transform().setPosition(onGround(shore, 2));
    sign.SetActive(false);
    // The zone is an object of its own and no part of the sign, since the sign starts inactive and
    // has to be switched from outside.
    auto& zone = triggerBox("LakeSignZone", onGround(shore), {40, 40, 40});
    zone.setLayer(SpawnZoneLayer());
    auto& trigger = zone.AddComponent<game::ActiveTrigger>();
    trigger.activeObj = sign;
    trigger.tiggerLayer = 1 << animals::PlayerLayer();
}

}  // namespace

void RegisterWorldTemplates() {
    // kind refers to the array element, not to a loop copy, so the builder's captured reference
    // stays valid after the loop.
    for (const auto& kind : kFish)
        engine::Templates::Register("EnemyFish/" + kind.name, [&kind](SceneObject& root) { buildFish(root, kind); });
    // Registered after the fish, as buildSchool looks their templates up by name.
    engine::Templates::Register("Enemy/FishBox", buildSchool);
    for (const auto& kind : kSceneAnimals)
        engine::Templates::Register("SceneAnimal/" + kind.name, [&kind](SceneObject& root) { buildSceneAnimal(root, kind); });
    engine::Templates::Register("Birds/Pigeon", [](SceneObject& root) {
        root.setTag("Pigeon");
        // Perched until the player's animal comes near.
        root.AddComponent<flock::Bird>().setEnabled(false);
        animals::AddVoice(root, nullptr, {.idle = {std::string(animals::kVoice) + "BirdChirp"}, .idleMin = 10, .idleMax = 30});
        root.AddComponent<engine::Animator>().setRuntimeAnimatorController(
            engine::Resources::Load<engine::AnimatorGraph>(kSceneAnimalGraph));
        animals::AddLook(root, {.radius = 0.12f, .length = 0.32f, .height = 0.25f}, "Animals/Materials/Pigeon");
    });
    // Gulls carry a FlockAgent because a FlockBox moves them, unlike the pigeons, which carry a
    // Bird for the GlobalFlock.
    engine::Templates::Register("Birds/Gull", [](SceneObject& root) {
        root.AddComponent<flock::FlockAgent>();
        root.AddComponent<engine::Animator>().setRuntimeAnimatorController(
            engine::Resources::Load<engine::AnimatorGraph>("Animals/Graphs/Flyer"));
        animals::AddLook(root, {.radius = 0.15f, .length = 0.45f, .height = 0.3f}, "Animals/Materials/Gull");
        animals::AddVoice(root, nullptr, {.idle = {std::string(animals::kVoice) + "GullCall"}, .idleMin = 12, .idleMax = 40});
    });
}

// Describes the lake's schools as one creature entry, or returns an empty list without a lake. The
// numbers in it count schools, not single fish. The zone and the spawn point lie apart, so schools
// appear out in the lake while the zone is on land.
std::vector<MapCreature> LakeCreatures(const MapWorld& world) {
    const auto& lake = world.terrain.lake;
    if (!lake.enabled) return {};
    const engine::Vector2 start = startOf(world);
    const engine::Vector2 toStart = (start - lake.center).normalized();
    // The middle is 30 beyond the water's edge and the zone is 60 wide, so it begins at the edge.
    // With a centre of (500, 500), a radius of 80 and a start at (500, 700) it covers z 580 to
    // 640.
    const engine::Vector2 zone = lake.center + toStart * (lake.radius + 30);
    return {
        // Schools swim in the middle of the lake; the zone lies on the shore facing the start.
        {.state = {.EnemyName = "FishBox", .MinNumber = 3, .MaxNumber = 4, .IsRandomPoint = false, .SpawnSize = 60,
                   .IsAutoHide = true, .IsGroup = true},
         .zoneCenter = {zone.x, 0, zone.y},
         .zoneSize = {60, 120, 60},
         .spawnPoints = {{lake.center.x, 0, lake.center.y}}},
    };
}

// Builds the extras once for a scene whose terrain and camera exist. lake may be null, which
// leaves the quality switch without its water.
void AddWorldExtras(const MapWorld& world, SceneObject& camera, SceneObject* lake) {
    const engine::Vector2 start = startOf(world);
    // The scene animals' ground test counts only ground tagged "Plane" as free.
    if (auto* terrain = engine::FindObjectOfType<engine::Terrain>(true))
        terrain->sceneObject().setTag(game::SceneWildAnimalAction::kGroundTag);
    // The object and its pool carry the same name, taken from GroupState's constant, so the two
    // sides cannot drift apart. The pool is made even when the map has no lake.
    SceneObject::Create(game::GroupState::kFishPoolName).AddComponent<pool::SpawnPool>().poolName =
        game::GroupState::kFishPoolName;
    addBirds(start);
    addGulls(world);
    addSceneAnimals(start);
    addLakeSign(world, start);

    // The rain falls before the camera while the weather is a rain.
    auto& rain = SceneObject::Create("RainCamera", &camera);
    // A child of the camera, so the rain travels with the view. It starts inactive and is handed
    // to the WeatherController below.
    rain.AddComponent<engine::ParticleSystem>().emission.rateOverTime = 400;
    rain.SetActive(false);
    auto& weatherObj = SceneObject::Create("Weather");
    weatherObj.AddComponent<game::WeatherController>().RainCamera = rain;

    auto& skyMaterial = engine::Material::Create("Sky");
    // Uses SkyRoatate's own property name, so the turning starts from an angle of 0 on the
    // material set as the skybox.
    skyMaterial.SetFloat(game::SkyRoatate::kRotation, 0);
    engine::RenderSettings::setSkybox(&skyMaterial);
    weatherObj.AddComponent<game::SkyRoatate>();

    auto& quality = SceneObject::Create("QualitySet").AddComponent<game::QualitySet>();
    // Without a lake object WaterSet is left at its default.
    if (lake) quality.WaterSet = lake->AddComponent<water::Water>();
    quality.BloomSet = camera.AddComponent<water::Bloom>();
    quality.AntiSet = camera.AddComponent<water::Antialiasing>();
    quality.ColorSet = camera.AddComponent<water::ColorCorrection>();
    // The rain object gets its own three effects in the fields ending in 2, so that the quality
    // switch reaches both cameras; an effect added to one needs its twin on the other.
    quality.BloomSet2 = rain.AddComponent<water::Bloom>();
    quality.AntiSet2 = rain.AddComponent<water::Antialiasing>();
    quality.ColorSet2 = rain.AddComponent<water::ColorCorrection>();
}

}  // namespace content
