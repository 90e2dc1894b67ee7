/*
 * Keeps each creature type stocked: requests from zones, the periodic pass and quests all start
 * the routine SpawnerEmeny, which waits its turn, checks the count again, looks for a place and
 * takes a copy from the pool. The place is worked out in SetVec, which candidate fills with a
 * point high above the ground and acceptRay turns into the final position. All spawns share
 * SetVec, so nothing may suspend between finding the point and using it. CurrentNumber ties the
 * two ends together: a successful spawn raises it and DespawnCall lowers it.
 */
#include "Script/AI/SpawnManager.h"

#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "Script/AI/AnimalStats.h"
#include "Script/Controller/FreeGround.h"
#include "Script/Controller/GroupState.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/Screen.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "packages/animal/Animal.h"
#include "packages/animal/AttackAlignment.h"
#include "packages/hudnav/HUDNavigation.h"

namespace game {
namespace {
// An empty `part` is found in every text, so callers that pass a configurable name test it for
// empty first.
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

using Place = SpawnManager::PlacementRule::Place;
// How each kind of creature type is placed, by its name; the first rule of the type's kind (group or
// single animal) with a name inside the type's name wins, and the last of each kind takes any name.
constexpr SpawnManager::PlacementRule kPlacementRules[] = {
    // Fish schools swim between the lake floor and GroupHight below the surface.
    {.group = true, .names = {"Box"}, .place = Place::WaterColumn, .groupClearance = true},
    // Flocks of birds fly a little over the ground or the water.
    {.group = true, .names = {"Flock"}, .place = Place::Drop, .overWater = true, .raise = 7},
    // Pickups and trees stand on land only: a point over water is tried again.
    {.group = true, .names = {"Nectar", "AppleTree", "Coin"}, .place = Place::Drop, .overWater = true, .landOnly = true},
    {.group = true, .place = Place::Drop, .raise = 2},
    // Sharks swim anywhere between the lake floor and the surface.
    {.group = false, .names = {"Shark"}, .place = Place::WaterColumn},
    // Every other animal stands on land.
    {.group = false, .place = Place::Drop, .overWater = true, .landOnly = true},
};
}  // namespace

// The names are filled from the front, so an empty first entry marks a rule that takes any name of
// its kind.
bool SpawnManager::PlacementRule::Matches(const EnemyState& state) const {
    if (group != state.IsGroup) return false;
    if (names.front().empty()) return true;
    for (std::string_view name : names)
        if (!name.empty() && contains(state.EnemyName, name)) return true;
    return false;
}

// The order of the table decides. A group "AppleTree" fails "Box" and "Flock" and takes the
// land-only rule, while a single animal named "Box" skips all group rules and ends at the last
// entry.
const SpawnManager::PlacementRule& SpawnManager::PlacementRuleFor(const EnemyState& state) {
    for (const auto& rule : kPlacementRules)
        if (rule.Matches(state)) return rule;
    return kPlacementRules[std::size(kPlacementRules) - 1];
}

void SpawnManager::Awake() { Instance = this; }

void SpawnManager::OnDestroy() {
    // Another spawner may have registered itself since; its entry must survive the end of this
    // one.
    if (Instance.get() == this) Instance.reset();
}

void SpawnManager::Start() {
    EffectPool = pool::PoolManager::Find(kEffectPoolName);
    if (!EffectPool) engine::Log::Error(std::string("SpawnManager: no pool named \"") + kEffectPoolName + "\" in the scene");
    mainCamera = engine::Camera::main();
    if (mainCamera) {
        cameraTrans = mainCamera->sceneObject();
        float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
        // Half the horizontal angle, because candidate measures it to either side of the view
        // direction. A vertical field of 60 degrees at 16:9 gives atan(0.577 * 1.778), about 45.7
        // degrees.
        cameraAngle = std::atan(std::tan(mainCamera->fieldOfView * engine::Mathf::Deg2Rad / 2) * aspect) *
                      engine::Mathf::Rad2Deg;
    } else {
        engine::Log::Error("SpawnManager: no main camera; ring spawns cannot be placed");
    }
    if (contains(engine::Scenes::ActiveSceneName(), "GameScene"))
        InvokeRepeating(&SpawnManager::RespawnRange, SpawnTime, SpawnTime);
}

void SpawnManager::CreatePrefabPool(const std::string& dinoName) {
    // Nothing is returned, so callers learn whether the load worked by asking HasTemplate
    // afterwards.
    if (!EffectPool || EffectPool->HasTemplate(dinoName)) return;
    if (auto* prefab = engine::Resources::Load<engine::SceneObject>("Enemy/" + dinoName))
        EffectPool->AddTemplate(*prefab);
}

void SpawnManager::RespawnEnter(int index) {
    if (index < 0 || index >= static_cast<int>(Enemys.size())) {
        engine::Log::Error("SpawnManager: no creature type at index " + std::to_string(index));
        return;
    }
    EnemyState& state = Enemys[static_cast<std::size_t>(index)];
    // The template has to be registered before this call; the routine that could load it is not
    // started otherwise.
    if (EffectPool && !EffectPool->HasTemplate(state.EnemyName)) return;
    // Copies are counted only once they exist, so a second call during the stagger delay starts
    // routines for the same gap. The check after the wait ends the surplus ones.
    for (int i = state.CurrentNumber; i < state.MinNumber; ++i) StartRoutine(SpawnerEmeny(state, false, 0));
}

void SpawnManager::RespawnRange() {
    for (auto& state : Enemys) {
        // A type whose IsPoolCreated is still false is passed over, so this pass refills types but
        // does not open a new one.
        if (state.CurrentNumber >= state.MinNumber || !state.IsPoolCreated) continue;
        if (!EffectPool || !EffectPool->HasTemplate(state.EnemyName)) continue;
        for (int i = state.CurrentNumber; i < state.MinNumber; ++i) StartRoutine(SpawnerEmeny(state, false, 0));
    }
}

void SpawnManager::QuestSpawner(const std::string& Name, int number) {
    for (auto& state : Enemys) {
        // The type's name is searched inside the request, not the reverse, so list order matters:
        // "WolfBoss" selects "Wolf" if that comes first.
        if (state.EnemyName.empty() || !contains(Name, state.EnemyName)) continue;
        // `number` is a total to reach, not an addition: with 2 alive and 3 asked for, one routine
        // starts.
        for (int i = state.CurrentNumber; i < number; ++i) StartRoutine(SpawnerEmeny(state, true, number));
        return;
    }
    engine::Log::Warning("SpawnManager: no creature type for the quest request \"" + Name + "\"");
}

// Compares addresses, so `state` must be an element of Enemys itself; a copy yields -1.
int SpawnManager::indexOf(const EnemyState& state) const {
    for (std::size_t i = 0; i < Enemys.size(); ++i)
        if (&Enemys[i] == &state) return static_cast<int>(i);
    return -1;
}

engine::Routine SpawnManager::SpawnerEmeny(EnemyState& state, bool isQuest, int questNumber) {
    // The type is looked up again after the wait: the list may not stay where it was.
    const int index = indexOf(state);
    if (index < 0) co_return;
    SpawnerNumber += 1;
    // Three spawns that raise the counter to 1, 2 and 3 wait 0.5, 1 and 1.5 seconds, which spreads
    // their cost over time.
    co_await engine::Seconds(static_cast<float>(SpawnerNumber) * 0.5f);
    // Released before the exits below, so a spawn that gives up does not lengthen the delay of
    // later ones.
    SpawnerNumber = SpawnerNumber > 0 ? SpawnerNumber - 1 : 0;
    if (index >= static_cast<int>(Enemys.size())) co_return;
    // Use only `type` from here on: if the vector grew during the wait, `state` refers to freed
    // memory.
    EnemyState& type = Enemys[static_cast<std::size_t>(index)];

    // With a minimum of 2 and two requests made at count 0, four routines wait; the first two
    // spawn and the others end here.
    if (isQuest ? type.CurrentNumber >= questNumber : type.CurrentNumber >= type.MinNumber) co_return;
    if (!type.IsPoolCreated) {
        // Set before the load, so a missing template is not loaded again on each later spawn.
        type.IsPoolCreated = true;
        CreatePrefabPool(type.EnemyName);
    }
    // A type whose template is missing can never spawn (a quest may ask for one all the same).
    if (!EffectPool || !EffectPool->HasTemplate(type.EnemyName)) co_return;
    // Giving up leaves the count unchanged, so the periodic pass, where it runs, sees the type as
    // still short.
    if (!FindSpawnPoint(type)) co_return;

    engine::Transform* spawned = EffectPool->Spawn(type.EnemyName, SetVec, engine::Quaternion::identity());
    if (!spawned) co_return;
    spawned->SetParent(nullptr);
    type.CurrentNumber += 1;
    // A group counts as one copy however many members it has.
    if (type.IsGroup) {
        SetGroupState(spawned->sceneObject(), type);
        co_return;
    }
    SetEnemyState(spawned->sceneObject(), type);
    if (auto* animal = spawned->sceneObject().GetComponent<animal::Animal>()) animal->Teleport(SetVec);
}

bool SpawnManager::FindSpawnPoint(const EnemyState& state) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!candidate(state)) continue;
        // Clamped before the rays are cast, so the height found belongs to the final x and z.
        SetVec.x = engine::Mathf::Clamp(SetVec.x, MinPos, MaxPos);
        SetVec.z = engine::Mathf::Clamp(SetVec.z, MinPos, MaxPos);
        if (acceptRay(state)) return true;
    }
    return false;
}

bool SpawnManager::candidate(const EnemyState& state) {
    if (state.IsRandomPoint) {
        if (!cameraTrans) return false;
        float d = engine::Random::Range(RandomMinDistance, RandomMaxDistance);
        // Near points avoid the view cone: with cameraAngle 45, a distance below MinDistanceInView
        // draws from 45 to 315 degrees off the view direction. Farther points may lie anywhere
        // around the camera.
        float angle = d >= MinDistanceInView ? static_cast<float>(engine::Random::Range(0, 360))
                                             : engine::Random::Range(cameraAngle, 360 - cameraAngle);
        engine::Transform& cam = cameraTrans->transform();
        spawnDirection = engine::Quaternion::AngleAxis(angle, engine::Vector3::up()) * cam.forward();
        engine::Vector3 c = cam.position();
        SetVec = {c.x + d * spawnDirection.x, 200, c.z + d * spawnDirection.z};
        return true;
    }
    float ox = engine::Random::Range(-state.SpawnSize, state.SpawnSize);
    float oz = engine::Random::Range(-state.SpawnSize, state.SpawnSize);
    engine::SceneObject* base = nullptr;
    std::vector<engine::SceneObject*> points;
    // Empty references are dropped before the draw, so they neither get picked nor use up an
    // attempt.
    for (auto& p : state.SpawnerPoints)
        if (p) points.push_back(p.get());
    if (!points.empty()) base = points[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(points.size())))];
    else base = PlayerTrans.get();
    if (!base) return false;
    SetVec = base->transform().position() + engine::Vector3{ox, 200, oz};
    return true;
}

bool SpawnManager::acceptRay(const EnemyState& state) {
    const PlacementRule& rule = PlacementRuleFor(state);
    const int water = engine::LayerMask::GetMask({"Water"});
    const int walk = engine::LayerMask::GetMask({"WalkLayer"});
    // The ray is 400 long and starts 200 up, so a ring point is searched from height 200 down to
    // -200.
    auto down = [this](int mask) { return engine::Physics::Raycast(SetVec, engine::Vector3::down(), 400, mask); };

    if (rule.place == PlacementRule::Place::WaterColumn) {
        const float clearance = rule.groupClearance ? GroupHight : 0.0f;
        auto surface = down(water);
        auto ground = down(walk);
        // Refuses dry ground and water that is too shallow. With a clearance of 3 and the surface
        // at 20, a floor at 15 leaves the band 15 to 17, while a floor at 18 is refused.
        if (!surface || !ground || surface->point.y - clearance <= ground->point.y) return false;
        SetVec.y = engine::Random::Range(ground->point.y, surface->point.y - clearance);
        return true;
    }
    const int ground = rule.overWater ? (walk | water) : walk;
    auto hit = down(ground);
    if (!hit) return false;
    // A point under a rock or a trunk moves beside it (a body put down inside one stays stuck).
    const engine::Vector3 free = OffBlockingProps(hit->point);
    if (free != hit->point) {
        // Only x and z move; the start height is kept so the second ray finds the ground level
        // beside the obstacle.
        SetVec = {free.x, SetVec.y, free.z};
        hit = down(ground);
        if (!hit) return false;
    }
    // This works only together with overWater: without water in the mask the ray would pass
    // through and report the lake floor as land.
    if (rule.landOnly && hit->collider &&
        hit->collider->sceneObject().layer() == engine::LayerMask::NameToLayer("Water"))
        return false;
    SetVec = hit->point + engine::Vector3{0, rule.raise, 0};
    return true;
}

void SpawnManager::SetEnemyState(engine::SceneObject& spawnAnimals, EnemyState& state) {
    engine::Transform& t = spawnAnimals.transform();
    if (state.rndSize) t.setLocalScale(engine::Vector3::one() * engine::Random::Range(state.MinSize, state.MaxSize));
    // Read after the random scale is applied, because the radii below depend on the final size.
    const float s = t.localScale().z;
    AnimalStats* stats = spawnAnimals.GetComponent<AnimalStats>();
    if (stats) {
        stats->ResetStats();
        stats->isFind = false;
        stats->IsSpawned = true;
        if (state.IsAutoHide) {
            stats->IsAutoHide = true;
            stats->AutoHideTime = engine::Time::time();
        }
    }
    hudnav::HUDNavigationElement::ShowMarkerOf(spawnAnimals, true);
    // Without a positive default radius the components keep the values they have. At scale 2,
    // defaults of 3 and 8 become a LookRadius of 6 and a DistanceRadius of 2.
    if (stats && stats->defaultLookRadius > 0) {
        for (auto* align : spawnAnimals.GetComponentsInChildren<animal::AttackAlignment>(true)) {
            align->LookRadius = s * stats->defaultLookRadius;
            // Divided by the square of the scale, as the creatures were tuned with it.
            align->DistanceRadius = stats->defaultDistanceRadius / s / s;
        }
    }
}

void SpawnManager::SetGroupState(engine::SceneObject& spawnAnimals, EnemyState& state) {
    auto* group = spawnAnimals.GetComponent<GroupState>();
    if (!group) {
        engine::Log::Error("SpawnManager: group \"" + spawnAnimals.name() + "\" has no GroupState");
        return;
    }
    group->IsSpawned = true;
    if (state.IsAutoHide) {
        group->IsAutoHide = true;
        group->AutoHideTime = engine::Time::time();
    }
    group->isScale = state.rndSize;
    // The scale is handed to the group as a value; unlike a single animal, its own transform is
    // not resized here.
    if (state.rndSize) group->fishScale = engine::Vector3::one() * engine::Random::Range(state.MinSize, state.MaxSize);
}

void SpawnManager::DespawnCall(engine::Transform* obj) {
    if (!obj) return;
    // A copy of the pool is counted against the type of its own template: by name alone a "WolfBoss"
    // would be charged to a "Wolf" listed before it.
    std::string_view made = EffectPool ? EffectPool->TemplateOf(*obj) : std::string_view();
    bool counted = false;
    for (auto& state : Enemys) {
        if (made.empty() || state.EnemyName != made) continue;
        state.CurrentNumber = state.CurrentNumber > 0 ? state.CurrentNumber - 1 : 0;
        counted = true;
        break;
    }
    // Reached when the object has no pool template or no type bears that template's name; the
    // looser name search then picks the type.
    if (!counted) ResetDinosNumber(obj->sceneObject().name());
    if (EffectPool) EffectPool->Despawn(*obj);
}

void SpawnManager::ResetDinosNumber(const std::string& dinoName) {
    for (auto& state : Enemys) {
        // An unnamed type would match every name.
        if (state.EnemyName.empty() || !contains(dinoName, state.EnemyName)) continue;
        state.CurrentNumber = state.CurrentNumber > 0 ? state.CurrentNumber - 1 : 0;
        // Stops at the first match, so one despawn lowers one count.
        return;
    }
}

// Scales the tangent, not the angle: 60 degrees at 16:9 gives about 91.5, not 106.7. This is the
// full angle, twice what cameraAngle holds.
float SpawnManager::CalculateHorizontalFOV(float verticalFOV, float aspectRatio) const {
    return 2 * std::atan(std::tan(verticalFOV * engine::Mathf::Deg2Rad / 2) * aspectRatio) * engine::Mathf::Rad2Deg;
}

bool SpawnManager::IsInView(engine::Vector3 position) {
    if (!mainCamera) return false;
    viewportPoint = mainCamera->WorldToViewportPoint(position);
    // The depth test comes first because a point behind the camera can also project to x and y
    // between 0 and 1. Points exactly on the border count as outside, and objects in the way are
    // not considered.
    return viewportPoint.z > 0 && viewportPoint.x > 0 && viewportPoint.x < 1 && viewportPoint.y > 0 && viewportPoint.y < 1;
}

}  // namespace game
