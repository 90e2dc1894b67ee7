#include "content/scenes/GameScene.h"

#include <map>

#include "Script/AI/EmenySpawnManager.h"
#include "Script/AI/SpawnManager.h"
#include "Script/LoadPlayer.h"
#include "content/Effects/EffectTemplates.h"
#include "content/PhysicsLayers.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/terrain/Terrain.h"
#include "engine/ui/Canvas.h"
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

MapCreature creature(const char* name, int minNumber, bool ring, float spawnSize, Vector3 zone,
                     std::vector<Vector3> points = {}) {
    MapCreature c;
    c.state.EnemyName = name;
    c.state.MinNumber = minNumber;
    c.state.MaxNumber = minNumber + 2;
    c.state.IsRandomPoint = ring;
    c.state.SpawnSize = spawnSize;
    c.zoneCenter = zone;
    c.spawnPoints = std::move(points);
    return c;
}

MapWorld makeMap(int mapId, std::uint32_t seed, engine::Vector2 start, engine::Vector2 lake) {
    MapWorld w;
    w.mapId = mapId;
    auto& t = w.terrain;
    t.seed = seed;
    t.resolution = 513;
    t.size = {kWorldSize, 200, kWorldSize};
    t.baseHeight = 20;
    t.hills = {28, 55, 140};
    t.lake = {true, lake, 130, 18, 9};
    // The start and the dens are level ground.
    t.flatAreas = {{start, 90}, {{start.x + 320, start.y + 260}, 50}, {{start.x - 300, start.y + 340}, 50}};
    w.nav.cellSize = 2.0f;
    w.nav.cellHeight = 0.25f;
    w.nav.agentRadius = 0.6f;
    w.nav.agentClimb = 1.0f;
    w.nav.tileSize = 64;
    w.nav.waterLevel = t.lake.waterLevel;

    const Vector3 s{start.x, 0, start.y};
    // The rabbits' zone lies a few steps ahead of the start; they appear around the player.
    w.creatures.push_back(creature("Rabbit", 4, false, 2, s + Vector3{0, 0, 12}));
    w.creatures.push_back(creature("Deer", 6, true, 200, s + Vector3{-60, 0, 0}, {}));
    w.creatures.push_back(creature("Wolf", 4, false, 40, s + Vector3{320, 0, 200}, {s + Vector3{320, 0, 260}}));
    w.creatures.back().state.IsAutoHide = true;
    w.creatures.push_back(creature("Boar", 3, true, 200, s + Vector3{60, 0, 0}, {}));
    w.creatures.push_back(creature("Bear", 2, false, 30, s + Vector3{-300, 0, 290}, {s + Vector3{-300, 0, 340}}));
    w.creatures.back().state.rndSize = true;
    w.creatures.back().state.MinSize = 1;
    w.creatures.back().state.MaxSize = 1.3f;
    for (auto& c : w.creatures) c.zoneSize = {40, 120, 8};
    return w;
}

const std::map<int, MapWorld>& maps() {
    static const std::map<int, MapWorld> worlds = {
        {0, makeMap(0, 20240611, {1000, 1000}, {1420, 1380})},
        {1, makeMap(1, 777001, {700, 900}, {1200, 600})},
    };
    return worlds;
}

sky::WeatherPreset* addPreset(const char* name, float clouds, float rain, float fog) {
    auto p = std::make_unique<sky::WeatherPreset>();
    p->setName(name);
    p->cloudiness = clouds;
    p->rain = rain;
    p->fog = fog;
    return static_cast<sky::WeatherPreset*>(&engine::Resources::Add(std::string("Weather/") + name, std::move(p)));
}

void buildWorld(engine::Scene& scene, const MapWorld& world) {
    PreparedWorld prepared;
    if (auto* p = std::any_cast<PreparedWorld>(&scene.prepared())) prepared = *p;
    // Loaded without the worker (a direct load): prepare here.
    if (!prepared.terrain) prepared = PrepareWorld(world, {});
    engine::NavMesh::SetActive(prepared.navMesh);

    const int walkLayer = engine::LayerMask::NameToLayer("WalkLayer");
    const int waterLayer = engine::LayerMask::NameToLayer("Water");

    auto& terrainObj = SceneObject::Create("Terrain");
    terrainObj.setLayer(walkLayer);
    terrainObj.AddComponent<engine::Terrain>().setTerrainData(prepared.terrain);
    terrainObj.AddComponent<engine::TerrainCollider>();

    const auto& lake = world.terrain.lake;
    if (lake.enabled) {
        auto& water = SceneObject::Create("Water");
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
    rig.AddComponent<animal::FreeLookCamera>().cam = camera;

    auto& canvasObj = SceneObject::Create("CanvasMain");
    canvasObj.setLayer(engine::LayerMask::NameToLayer("UI"));
    auto& canvas = canvasObj.AddComponent<engine::Canvas>();
    auto& scaler = canvasObj.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1920, 1080};
    scaler.matchWidthOrHeight = 0.5f;
    auto& anchor = SceneObject::Create("OtherUIPos", &canvasObj);
    auto& anchorRect = anchor.AddComponent<engine::UiRect>();
    anchorRect.setAnchorMin({0.5f, 0.6f});
    anchorRect.setAnchorMax({0.5f, 0.6f});

    auto& poolObj = SceneObject::Create("EffectPool");
    auto& effectPool = poolObj.AddComponent<pool::SpawnPool>();
    effectPool.poolName = "EffectPool";
    for (const auto& path : PooledEffectPaths()) {
        if (const auto* t = engine::Templates::Find(path)) effectPool.AddTemplate(*t);
        else engine::Log::Error("GameScene: missing effect template \"" + path + "\"");
    }

    auto& skyObj = SceneObject::Create("Sky");
    auto& skyManager = skyObj.AddComponent<sky::SkyManager>();
    skyManager.weatherPresets = {addPreset("Sunny", 0.1f, 0, 0), addPreset("Cloudy", 0.7f, 0, 0.1f),
                                 addPreset("Rain", 0.95f, 1, 0.3f)};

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

    // Last, so that everything it points at the animal already exists.
    auto& loader = SceneObject::Create("LoadPlayer").AddComponent<game::LoadPlayer>();
    loader.skyManager = skyManager;
    loader.hudNavigationSystem = hudNav;
    loader.spawnManager = spawner;
}

}  // namespace

const MapWorld& MapWorldOf(int mapId) {
    auto it = maps().find(mapId);
    return it != maps().end() ? it->second : maps().at(0);
}

std::string GameSceneName(int mapId) {
    return mapId == 0 ? "GameScene" : "Scenes/Scene_" + std::to_string(mapId) + "/GameScene";
}

PreparedWorld PrepareWorld(const MapWorld& world, const engine::PrepareProgress& progress) {
    PreparedWorld out;
    out.terrain = engine::TerrainGenerator::Generate(world.terrain);
    if (progress) progress(0.3f);
    out.navMesh = engine::NavMesh::Bake(world.nav, out.terrain.get(), Vector3{}, {}, {}, [&](float p) {
        if (progress) progress(0.3f + 0.7f * p);
    });
    if (progress) progress(1);
    return out;
}

engine::SceneDefinition GameSceneScene(int mapId) {
    const MapWorld* world = &MapWorldOf(mapId);
    return {GameSceneName(mapId), [world](engine::Scene& scene) { buildWorld(scene, *world); },
            [world](const engine::PrepareProgress& progress) -> std::any { return PrepareWorld(*world, progress); }};
}

}  // namespace content
