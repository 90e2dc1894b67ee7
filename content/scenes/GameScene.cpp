#include "content/scenes/GameScene.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "Script/AI/EmenySpawnManager.h"
#include "Script/AI/SpawnManager.h"
#include "Script/LoadPlayer.h"
#include "Script/UI/GameSceneUI.h"
#include "Script/Skill/UISkillList.h"
#include "Script/TeleportMiniMapClickEvent.h"
#include "content/Animals/AnimalParts.h"
#include "content/Effects/EffectTemplates.h"
#include "engine/audio/AudioClip.h"
#include "packages/animal/Footsteps.h"
#include "content/PhysicsLayers.h"
#include "content/UI/MenuBuild.h"
#include "content/Quests/QuestContent.h"
#include "content/UI/GameHud.h"
#include "content/UI/ItemPanels.h"
#include "content/World/BlockingProps.h"
#include "content/World/MapLooks.h"
#include "content/World/MapPictures.h"
#include "content/World/WorldExtras.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Settings.h"
#include "engine/render/Texture.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/terrain/Terrain.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"
#include "engine/util/Log.h"
#include "packages/animal/FreeLookCamera.h"
#include "packages/hudnav/HUDNavigation.h"
#include "packages/pool/SpawnPool.h"
#include "packages/sky/SkyManager.h"

namespace content {
namespace {
using engine::SceneObject;
using engine::Vector3;

// The world square the spawner keeps to is [100, 1945]; the terrain covers it with a margin.
constexpr float kWorldSize = 2048;
// Half the width of the ways kept free of trees and rocks (metres).
constexpr float kPathHalfWidth = 5;

// Where a map's start, dens and lake lie (world x, z) and the seed of its terrain.
struct MapLayout {
    int mapId = 0;
    std::uint32_t seed = 1;
    engine::Vector2 start;
    engine::Vector2 lake;
};

// The creature types of a map around its start `s`: their spawner records, zones and spawn points.
std::vector<MapCreature> mapCreatures(Vector3 s) {
    return {
        // The rabbits' zone lies a few steps ahead of the start; they appear around the player.
        {.state = {.EnemyName = "Rabbit", .MinNumber = 4, .MaxNumber = 6, .IsRandomPoint = false, .SpawnSize = 2},
         .zoneCenter = s + Vector3{0, 0, 12}},
        {.state = {.EnemyName = "Deer", .MinNumber = 6, .MaxNumber = 8, .IsRandomPoint = true, .SpawnSize = 200},
         .zoneCenter = s + Vector3{-60, 0, 0}},
        // The hunters' zones lie 20 m south of their dens: entering one brings the pack out within
        // 10 m of the den ahead, within sight of the animal and of the camera's first view north (a
        // creature out of view sleeps until seen; their sight range is in content/Animals/Creatures.cpp).
        {.state = {.EnemyName = "Wolf",
                   .MinNumber = 4,
                   .MaxNumber = 6,
                   .IsRandomPoint = false,
                   .SpawnSize = 10,
                   .IsAutoHide = true},
         .zoneCenter = s + Vector3{320, 0, 240},
         .zoneSize = {60, 120, 30},
         .spawnPoints = {s + Vector3{320, 0, 260}}},
        // Boars roam the hill east of the start, their den 20 m north of their zone.
        {.state = {.EnemyName = "Boar", .MinNumber = 3, .MaxNumber = 5, .IsRandomPoint = false, .SpawnSize = 10},
         .zoneCenter = s + Vector3{60, 0, 0},
         .zoneSize = {40, 120, 30},
         .spawnPoints = {s + Vector3{60, 0, 20}}},
        {.state = {.EnemyName = "Bear",
                   .MinNumber = 2,
                   .MaxNumber = 4,
                   .IsRandomPoint = false,
                   .SpawnSize = 10,
                   .rndSize = true,
                   .MinSize = 1,
                   .MaxSize = 1.3f},
         .zoneCenter = s + Vector3{-300, 0, 320},
         .zoneSize = {60, 120, 30},
         .spawnPoints = {s + Vector3{-300, 0, 340}}},
    };
}

MapWorld makeMap(const MapLayout& layout) {
    MapWorld w;
    w.mapId = layout.mapId;
    const engine::Vector2 start = layout.start;
    // 513 samples a side make 512 cells, so over 2048 units there is a height every 4 units. Keep
    // the start first among the flat areas, because startOf in WorldExtras.cpp reads that entry.
    w.terrain = {
        .seed = layout.seed,
        .resolution = 513,
        .size = {kWorldSize, 200, kWorldSize},
        .baseHeight = 20,
        .hills = {.count = 28, .height = 55, .radius = 140},
        .lake = {.enabled = true, .center = layout.lake, .radius = 130, .waterLevel = 18, .depth = 9},
        // The start and the dens are level ground.
        .flatAreas = {{.center = start, .radius = 90},
                      {.center = {start.x + 320, start.y + 260}, .radius = 50},
                      {.center = {start.x - 300, start.y + 340}, .radius = 50}},
    };
    w.nav.cellSize = 2.0f;
    w.nav.cellHeight = 0.25f;
    w.nav.agentRadius = 0.6f;
    w.nav.agentClimb = 1.0f;
    w.nav.tileSize = 64;
    w.nav.waterLevel = w.terrain.lake.waterLevel;
    w.creatures = mapCreatures({start.x, 0, start.y});
    // LakeCreatures reads w.terrain, which is filled by now. Appending the schools last leaves the
    // land creatures' indices, and with them their SpawnIndex, unchanged.
    for (auto& c : LakeCreatures(w)) w.creatures.push_back(std::move(c));
    return w;
}

const std::map<int, MapWorld>& maps() {
    // Built once, on the first call, and not changed after that, so references and pointers to a
    // world hold until the program ends. The key and mapId of a row must agree, and map 0 must
    // stay, being the fallback of MapWorldOf.
    static const std::map<int, MapWorld> worlds = {
        {0, makeMap({.mapId = 0, .seed = 20240611, .start = {1000, 1000}, .lake = {1420, 1380}})},
        {1, makeMap({.mapId = 1, .seed = 777001, .start = {700, 900}, .lake = {1200, 600}})},
        {2, makeMap({.mapId = 2, .seed = 424242, .start = {1300, 700}, .lake = {800, 1300}})},
        {3, makeMap({.mapId = 3, .seed = 913003, .start = {900, 1400}, .lake = {1400, 800}})},
    };
    return worlds;
}

// One weather of the sky's presets: how clouded, rainy and foggy it is (0 to 1 each).
struct Weather {
    const char* name;
    float cloudiness;
    float rain;
    float fog;
};

sky::WeatherPreset* addPreset(const Weather& weather) {
    auto p = std::make_unique<sky::WeatherPreset>();
    p->setName(weather.name);
    p->cloudiness = weather.cloudiness;
    p->rain = weather.rain;
    p->fog = weather.fog;
    // Add takes over the preset and returns it as its base type, hence the cast back. The pointer
    // handed to the caller does not own the preset.
    return static_cast<sky::WeatherPreset*>(&engine::Resources::Add(std::string("Weather/") + weather.name, std::move(p)));
}

// Each map's music loop: the single map and Green Valley share theirs.
std::string MapMusic(int mapId) {
    switch (mapId) {
        case 2: return "Audio/Music/DryPlains";
        case 3: return "Audio/Music/MistyLakes";
        default: return "Audio/Music/GreenValley";
    }
}

// Steps on each map's ground: grass (the animals' own), dry earth on the plains, mud by the lakes.
void InstallGroundSteps(int mapId) {
    const char* ground = mapId == 2 ? "Dirt" : mapId == 3 ? "Mud" : nullptr;
    animal::Footsteps::SetGroundProvider([ground]() {
        animal::Footsteps::Clips clips;
        if (!ground) return clips;
        for (int i = 1; i <= 3; ++i) {
            const std::string path = std::string("Animals/Audio/Steps/") + ground + std::to_string(i);
            if (auto* c = engine::Resources::Load<engine::AudioClip>(path)) clips.emplace_back(c);
            else engine::Log::Error("GameScene: missing sound \"" + path + "\"");
        }
        return clips;
    });
}

// The mini-map shows this map's own terrain from above (made once per map).
void showTerrainOnMiniMap(SceneObject& canvas, const MapWorld& world, const engine::TerrainData& terrain) {
    auto* map = canvas.GetComponentInChildren<game::TeleportMiniMapClickEvent>(true);
    SceneObject* imageObj = map ? map->sceneObject().FindChild("MapImage") : nullptr;
    auto* image = imageObj ? imageObj->GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    const std::string path = "UI/MiniMap/Terrain" + std::to_string(world.mapId);
    auto* sprite = engine::Resources::Load<engine::Sprite>(path);
    if (!sprite) {
        const float water = world.terrain.lake.enabled ? world.terrain.lake.waterLevel : -1e9f;
        sprite = static_cast<engine::Sprite*>(
            &engine::Resources::Add(path, engine::Sprite::Create(TerrainTopView(terrain, water, 256))));
    }
    image->setSprite(sprite);
}

void buildWorld(engine::Scene& scene, const MapWorld& world) {
    PreparedWorld prepared;
    if (auto* p = std::any_cast<PreparedWorld>(&scene.prepared())) prepared = *p;
    // Loaded without the worker (a direct load): prepare here.
    if (!prepared.terrain) prepared = PrepareWorld(world, {});
    engine::NavMesh::SetActive(prepared.navMesh);

    const int walkLayer = engine::LayerMask::NameToLayer("WalkLayer");
    const int waterLayer = engine::LayerMask::NameToLayer("Water");

    AddMapDetailMeshes();
    // Fog for depth in the map's own air: a light haze, the plains' dust, the lakes' mist.
    const MapLook& mapLook = MapLookOf(world.mapId);
    engine::RenderSettings::setFog(true);
    engine::RenderSettings::setFogColor(mapLook.fog);
    engine::RenderSettings::setFogDistances(mapLook.fogStart, mapLook.fogEnd);

    auto& terrainObj = SceneObject::Create("Terrain");
    terrainObj.setLayer(walkLayer);
    terrainObj.AddComponent<engine::Terrain>().setTerrainData(prepared.terrain);
    terrainObj.AddComponent<engine::TerrainCollider>();
    AddPropColliders(prepared.props);

    const auto& lake = world.terrain.lake;
    SceneObject* lakeObj = nullptr;
    if (lake.enabled) {
        auto& water = SceneObject::Create("Water");
        lakeObj = &water;
        water.setLayer(waterLayer);
        water.transform().setPosition({lake.center.x, lake.waterLevel - 5, lake.center.y});
        auto& box = water.AddComponent<engine::BoxCollider>();
        box.setSize({lake.radius * 2 + 40, 10, lake.radius * 2 + 40});
        box.setIsTrigger(true);
    }

    auto& rig = SceneObject::Create("CameraRig");
    auto& camObj = SceneObject::Create("Main Camera", &rig);
    camObj.setTag("MainCamera");
    auto& camera = camObj.AddComponent<engine::Camera>();
    camera.farClipPlane = 1500;
    auto& look = rig.AddComponent<animal::FreeLookCamera>();
    look.cam = camera;
    // Animals move and get out of the way: only the ground and the props hold the camera back.
    look.obstacleLayers = engine::Physics::DefaultRaycastLayers & ~(1 << content::animals::PlayerLayer()) &
                          ~(1 << content::animals::CreatureLayer()) & ~(1 << content::animals::SceneAnimalLayer());

    auto& canvasObj = content::menu::ScreenCanvas("CanvasMain");
    auto& canvas = *canvasObj.GetComponent<engine::Canvas>();
    auto& anchor = SceneObject::Create("OtherUIPos", &canvasObj);
    auto& anchorRect = anchor.AddComponent<engine::UiRect>();
    anchorRect.setAnchorMin({0.5f, 0.6f});
    anchorRect.setAnchorMax({0.5f, 0.6f});

    auto& poolObj = SceneObject::Create(game::SpawnManager::kEffectPoolName);
    auto& effectPool = poolObj.AddComponent<pool::SpawnPool>();
    effectPool.poolName = game::SpawnManager::kEffectPoolName;
    for (const auto& path : PooledEffectPaths()) {
        if (const auto* t = engine::Templates::Find(path)) effectPool.AddTemplate(*t);
        else engine::Log::Error("GameScene: missing effect template \"" + path + "\"");
    }

    auto& skyObj = SceneObject::Create("Sky");
    auto& skyManager = skyObj.AddComponent<sky::SkyManager>();
    skyManager.weatherPresets = {addPreset({.name = "Sunny", .cloudiness = 0.1f, .rain = 0, .fog = 0}),
                                 addPreset({.name = "Cloudy", .cloudiness = 0.7f, .rain = 0, .fog = 0.1f}),
                                 addPreset({.name = "Rain", .cloudiness = 0.95f, .rain = 1, .fog = 0.3f})};

    // The sign-in, bag and shop panels of the HUD.
    AddItemPanels();

    auto& hudNav = SceneObject::Create("HUDNavigation").AddComponent<hudnav::HUDNavigationSystem>();

    auto& spawnerObj = SceneObject::Create("SpawnManager");
    auto& spawner = spawnerObj.AddComponent<game::SpawnManager>();
    spawner.UICanvas = canvas;
    spawner.OtherUIPos = anchor;
    auto& points = SceneObject::Create("SpawnPoints");
    auto& zones = SceneObject::Create("SpawnZones");
    for (std::size_t i = 0; i < world.creatures.size(); ++i) {
        const MapCreature& c = world.creatures[i];
        game::EnemyState state = c.state;
        for (std::size_t p = 0; p < c.spawnPoints.size(); ++p) {
            auto& point = SceneObject::Create(c.state.EnemyName + "Point" + std::to_string(p), &points);
            point.transform().setPosition(c.spawnPoints[p]);
            state.SpawnerPoints.emplace_back(point);
        }
        spawner.Enemys.push_back(state);

        auto& zoneObj = SceneObject::Create(c.state.EnemyName + "Zone", &zones);
        zoneObj.setLayer(SpawnZoneLayer());
        // Tall enough to meet the animal whatever the ground's height there.
        zoneObj.transform().setPosition(c.zoneCenter + Vector3{0, c.zoneSize.y * 0.5f - 10, 0});
        auto& box = zoneObj.AddComponent<engine::BoxCollider>();
        box.setSize(c.zoneSize);
        box.setIsTrigger(true);
        auto& zone = zoneObj.AddComponent<game::EmenySpawnManager>();
        zone.Manager = spawner;
        zone.SpawnIndex = static_cast<int>(i);
        zone.Col = box;
    }

    AddQuestSystem(canvasObj, lakeObj);
    AddWorldExtras(world, camObj, lakeObj);
    // After the item and quest panels, which it adopts.
    AddGameHud(canvasObj).BackgroundChip = engine::Resources::Load<engine::AudioClip>(MapMusic(world.mapId));
    InstallGroundSteps(world.mapId);
    showTerrainOnMiniMap(canvasObj, world, *prepared.terrain);

    // Last, so that everything it points at the animal already exists.
    auto& loader = SceneObject::Create("LoadPlayer").AddComponent<game::LoadPlayer>();
    loader.skyManager = skyManager;
    loader.hudNavigationSystem = hudNav;
    loader.spawnManager = spawner;
    loader.UISkillSet = canvasObj.GetComponentInChildren<game::UISkillList>(true);
}

}  // namespace

const MapWorld& MapWorldOf(int mapId) {
    auto it = maps().find(mapId);
    return it != maps().end() ? it->second : maps().at(0);
}

// An unknown id still gets a name of its own: 7 gives "Scenes/Scene_7/GameScene", although
// MapWorldOf answers it with the world of map 0.
std::string GameSceneName(int mapId) {
    return mapId == 0 ? "GameScene" : "Scenes/Scene_" + std::to_string(mapId) + "/GameScene";
}

PreparedWorld PrepareWorld(const MapWorld& world, const engine::PrepareProgress& progress) {
    PreparedWorld out;
    out.terrain = engine::TerrainGenerator::Generate(world.terrain);
    // Plants keep off the level areas (DressTerrain) and the creatures' spawn zones; trees and large
    // rocks also off the ways from the start to each zone and from a zone to its spawn points.
    std::vector<KeepClear> keep;
    const engine::Vector2 start = world.terrain.flatAreas.empty() ? engine::Vector2{} : world.terrain.flatAreas.front().center;
    for (const MapCreature& c : world.creatures) {
        const engine::Vector2 zone{c.zoneCenter.x, c.zoneCenter.z};
        keep.push_back({.centre = zone, .radius = std::max(c.zoneSize.x, c.zoneSize.z) * 0.5f});
        keep.push_back({.centre = start, .radius = kPathHalfWidth, .end = zone, .onlyBlocking = true});
        for (const Vector3& p : c.spawnPoints)
            keep.push_back({.centre = zone, .radius = kPathHalfWidth, .end = engine::Vector2{p.x, p.z}, .onlyBlocking = true});
    }
    DressTerrain(*out.terrain, world.terrain, MapLookOf(world.mapId), keep);
    if (progress) progress(0.3f);
    // The navigation mesh goes round the trunks and rocks the scene gives colliders.
    out.props = BlockingProps(*out.terrain);
    out.navMesh = engine::NavMesh::Bake(world.nav, out.terrain.get(), Vector3{}, {}, PropObstacles(out.props, world.nav.cellSize),
                                        [&](float p) {
                                            if (progress) progress(0.3f + 0.7f * p);
                                        });
    if (progress) progress(1);
    return out;
}

engine::SceneDefinition GameSceneScene(int mapId) {
    // The lambdas keep a pointer into the static table, not a copy of the world. The any must hold
    // exactly a PreparedWorld, or buildWorld will not recognise it and prepares everything again.
    const MapWorld* world = &MapWorldOf(mapId);
    return {GameSceneName(mapId), [world](engine::Scene& scene) { buildWorld(scene, *world); },
            [world](const engine::PrepareProgress& progress) -> std::any { return PrepareWorld(*world, progress); }};
}

}  // namespace content
