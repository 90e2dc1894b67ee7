/*
 * Builds a valley where a fixed cast of creatures lives, watched from high above. The scene
 * definition generates the terrain in its prepare step; buildHerd picks it up, paints it and adds
 * ground, water, walls, trees, camera and waypoints before any creature. The cast and its paths
 * are plain tables, herd() and waypoints(), linked by name and by index. Creatures are made in one
 * pass and their enemies and friends linked in a second, once each name has an object.
 */
#include "content/scenes/HerdScene.h"

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Script/AI/CreatureAI.h"
#include "Script/AI/ManagerAI.h"
#include "Script/Skill/AudioManager.h"
#include "Script/UI/UiShortcuts.h"
#include "content/UI/MenuBuild.h"
#include "content/Animals/Spinosaurus.h"
#include "content/FirstSceneServices.h"
#include "content/World/MapLooks.h"
#include "engine/render/Settings.h"
#include "content/World/TerrainDetails.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGenerator.h"
#include "engine/ui/Canvas.h"
#include "engine/util/Log.h"

namespace content {
namespace {
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using AI = game::CreatureAI;

constexpr float kMapSize = 1024;
// Shared by the generated lake, the top of the water trigger and each creature's waterY; the three
// must agree, so change the level only here.
constexpr float kWaterLevel = 18;
constexpr Vector2 kLake{470, 560};
constexpr float kLakeRadius = 70;
constexpr Vector2 kMeadow{600, 430};
constexpr float kMeadowRadius = 70;
// Grass cells per side of the detail map (4 units a cell).
constexpr int kDetailResolution = 256;
// High enough to see the whole valley, so that no creature of the herd goes dormant.
constexpr Vector3 kCameraAt{512, 640, 512};
// At 90 degrees the view reaches as far to each side as the camera is high: 640 units at height 0,
// and still 520 at the terrain's full height of 120. Both exceed the 512 from the map's centre to
// an edge.
constexpr float kCameraFieldOfView = 90;
// Walls along the map's edges keep the creatures on the terrain.
constexpr float kWallHeight = 200, kWallThickness = 4;
// Rivals go for their enemies within this many units.
constexpr int kRivalRange = 150;

}  // namespace

// Used by the prepare step and by buildHerd's fallback, so both give the same valley. The flat
// areas lie under the meadow, the pack by the ridge and the den; move them along with the places
// in herd() and waypoints().
engine::TerrainGenSettings HerdTerrainSettings() {
    engine::TerrainGenSettings t;
    t.seed = 424242;
    // 257 samples make 256 intervals over 1024 units, so heights are 4 units apart, the same as a
    // grass cell.
    t.resolution = 257;
    t.size = {kMapSize, 120, kMapSize};
    t.baseHeight = 22;
    t.hills = {10, 24, 90};
    t.lake = {true, kLake, kLakeRadius, kWaterLevel, 7};
    t.flatAreas = {{kMeadow, kMeadowRadius}, {{400, 420}, 60}, {{560, 640}, 50}};
    return t;
}

namespace {

// A waypoint of a path, by place.
struct Waypoint {
    const char* name;
    Vector2 at;
};
// Path steps refer to these by position (0 is Shore, 3 is Den), so add new ones at the end. In a
// Vector2 place, y is the world z. Shore, at z 478, lies 82 units from the lake's centre, 12
// outside its radius of 70.
const std::vector<Waypoint>& waypoints() {
    static const std::vector<Waypoint> points = {
        {.name = "Shore", .at = {470, 478}},
        {.name = "Meadow", .at = kMeadow},
        {.name = "Ridge", .at = {380, 400}},
        {.name = "Den", .at = {560, 640}},
    };
    return points;
}

// One step of a creature's path: the waypoint (index into waypoints()), how it goes there, what it
// does there and how likely the step wins over the creature's own needs.
struct PathStep {
    int waypoint;
    AI::PathType how = AI::PathType::Walk;
    AI::TargetAction action = AI::TargetAction::None;
    int priority = 0;
};

// One creature of the herd. Enemies and friends are other members, by name.
struct HerdMember {
    // Names must be unique: buildHerd keys its creatures by them, and a repeated name would
    // replace the earlier entry. Keep the fields in this order, as the designated initializers in
    // herd() must follow it.
    const char* name;
    Vector2 at;
    float yaw = 0;
    float scale = 1;
    bool herbivorous = false;
    bool canAttack = true;
    float health = 100, water = 100, food = 100, stamina = 100;
    std::vector<PathStep> path;
    std::vector<std::string> enemies;
    std::vector<std::string> friends;
};

const std::vector<HerdMember>& herd() {
    static const std::vector<HerdMember> members = {
        // The pack by the ridge: its leader walks to the water and back.
        {.name = "Spinosaurus Leader", .at = {400, 420}, .yaw = 40, .scale = 1.1f, .water = 60,
         .path = {{.waypoint = 0, .action = AI::TargetAction::Drink, .priority = 40}, {.waypoint = 2, .priority = 20}}},
        {.name = "Spinosaurus 2", .at = {385, 440}, .yaw = 90, .water = 20},
        {.name = "Spinosaurus 3", .at = {420, 395}, .yaw = 200, .scale = 0.95f, .food = 30},
        {.name = "Spinosaurus 4", .at = {370, 400}, .yaw = 300, .stamina = 20},
        // A fallen one by the ridge: food for the hungry meat eaters until it is removed.
        {.name = "Carcass", .at = {450, 440}, .yaw = 70, .scale = 0.9f, .health = 0},
        // Rivals in the den: they go for the pack's members that come near.
        {.name = "Rival 1", .at = {560, 640}, .yaw = 180, .scale = 1.05f, .enemies = {"Spinosaurus 2", "Spinosaurus 3"}},
        {.name = "Rival 2", .at = {575, 625}, .yaw = 220, .scale = 0.9f, .stamina = 30, .enemies = {"Spinosaurus 4"}},
        // Grazers in the meadow; they eat where they stand and keep together.
        {.name = "Grazer 1", .at = {600, 430}, .yaw = 10, .scale = 0.6f, .herbivorous = true, .canAttack = false,
         .food = 40, .path = {{.waypoint = 1, .action = AI::TargetAction::Eat, .priority = 30}}},
        {.name = "Grazer 2", .at = {615, 445}, .yaw = 120, .scale = 0.6f, .herbivorous = true, .canAttack = false,
         .food = 25, .friends = {"Grazer 1"}},
        {.name = "Grazer 3", .at = {585, 415}, .yaw = 250, .scale = 0.55f, .herbivorous = true, .canAttack = false,
         .water = 35, .friends = {"Grazer 1"}},
    };
    return members;
}

void paintMeadow(engine::TerrainData& data) {
    data.SetDetailResolution(kDetailResolution, 1);
    // Works in grass cells: 1024 / 256 = 4 units each, so the radius of 70 becomes 17 cells and
    // the centre (600, 430) becomes cell (150, 107). The patch is a 35 by 35 square stored row by
    // row along z, with the disc's cells set to 8 and the corners left 0. Its middle cell is index
    // 17 * 35 + 17 = 612.
    const float cell = kMapSize / kDetailResolution;
    const int r = static_cast<int>(kMeadowRadius / cell);
    const int cx = static_cast<int>(kMeadow.x / cell), cz = static_cast<int>(kMeadow.y / cell);
    std::vector<int> patch(static_cast<std::size_t>((2 * r + 1) * (2 * r + 1)), 0);
    for (int z = -r; z <= r; ++z)
        for (int x = -r; x <= r; ++x)
            if (x * x + z * z <= r * r) patch[static_cast<std::size_t>((z + r) * (2 * r + 1) + x + r)] = 8;
    // The patch's low corner goes at cell (133, 90), which puts its middle on the meadow's centre.
    // These are cells of the grid set above, so the resolution has to be set first.
    data.SetDetailLayer(cx - r, cz - r, 0, 2 * r + 1, 2 * r + 1, patch);
    data.setDetailPrototypes({{.mesh = "World/Details/GrassTuft", .materials = {}, .drawDistance = 90}});
}

// Adds the terrain object's own height to the sampled one to get a world height. The terrain must
// already have its data.
float groundAt(const engine::Terrain& terrain, Vector2 at) {
    return terrain.SampleHeight({at.x, 0, at.y}) + terrain.GetPosition().y;
}

void buildHerd(engine::Scene& scene) {
    if (game::AudioManager::main) PlaySceneMusic("Audio/Music/HerdValley");
    std::shared_ptr<engine::TerrainData> data;
    // The pointer form of any_cast gives null for an empty or differently typed value instead of
    // throwing. The type must match what the prepare step returns exactly, or the terrain is
    // generated again here.
    if (auto* p = std::any_cast<std::shared_ptr<engine::TerrainData>>(&scene.prepared())) data = *p;
    if (!data) data = engine::TerrainGenerator::Generate(HerdTerrainSettings());
    paintMeadow(*data);
    AddTerrainDetailMeshes();
    const MapLook& look = HerdValleyLook();
    data->setPaint(look.paint);
    engine::RenderSettings::setFog(true);
    engine::RenderSettings::setFogColor(look.fog);
    engine::RenderSettings::setFogDistances(look.fogStart, look.fogEnd);

    auto& ground = SceneObject::Create("Terrain");
    ground.setLayer(engine::LayerMask::NameToLayer("WalkLayer"));
    auto& terrain = ground.AddComponent<engine::Terrain>();
    terrain.setTerrainData(data);
    ground.AddComponent<engine::TerrainCollider>();

    auto& water = SceneObject::Create("Water");
    water.setLayer(engine::LayerMask::NameToLayer("Water"));
    // The box is 10 high and centred 5 below the water level, so it spans 8 to 18 and its top is
    // the surface. It is 200 wide, 30 past the lake's radius on each side, and a trigger, so it
    // does not block movement.
    water.transform().setPosition({kLake.x, kWaterLevel - 5, kLake.y});
    auto& surface = water.AddComponent<engine::BoxCollider>();
    surface.setSize({kLakeRadius * 2 + 60, 10, kLakeRadius * 2 + 60});
    surface.setIsTrigger(true);

    auto& walls = SceneObject::Create("Walls");
    // Sides 0 and 1 run along x at z 0 and 1024; sides 2 and 3 run along z at x 0 and 1024. Each
    // is centred on its edge, so half its thickness, 2 units, stands inside the map.
    for (int side = 0; side < 4; ++side) {
        auto& wall = SceneObject::Create("Wall", &walls);
        const bool alongX = side < 2;
        const float edge = (side % 2 == 0) ? 0 : kMapSize;
        wall.transform().setPosition(alongX ? Vector3{kMapSize / 2, kWallHeight / 2, edge}
                                            : Vector3{edge, kWallHeight / 2, kMapSize / 2});
        wall.AddComponent<engine::BoxCollider>().setSize(alongX ? Vector3{kMapSize, kWallHeight, kWallThickness}
                                                                : Vector3{kWallThickness, kWallHeight, kMapSize});
    }

    auto& trees = SceneObject::Create("Trees");
    const int treeLayer = engine::LayerMask::NameToLayer("Tree");
    for (Vector2 at : {Vector2{650, 470}, Vector2{540, 395}, Vector2{345, 470}, Vector2{600, 700}}) {
        auto& tree = SceneObject::Create("Tree", &trees);
        tree.setLayer(treeLayer);
        // Half the capsule's height of 16, so its foot rests on the ground.
        tree.transform().setPosition({at.x, groundAt(terrain, at) + 8, at.y});
        auto& trunk = tree.AddComponent<engine::CapsuleCollider>();
        trunk.setRadius(1.5f);
        trunk.setHeight(16);
    }

    // The camera first: the creatures find their manager on it when they wake.
    auto& cameraObject = SceneObject::Create("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.transform().setPosition(kCameraAt);
    // Aims one unit off the vertical: looking straight down would be parallel to the up axis and
    // leave the camera's roll undefined.
    cameraObject.transform().LookAt({kCameraAt.x, 0, kCameraAt.z + 1});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.fieldOfView = kCameraFieldOfView;
    camera.farClipPlane = 1500;
    cameraObject.AddComponent<game::ManagerAI>();

    // The way back to the start menu: the map panel's herd tile leads here.
    auto& canvasObj = menu::ScreenCanvas("HerdCanvas");
    menu::MakeButton(canvasObj, "BackButton", {240, 90}, {150, -75}, "Start_Back", [] { game::ChangeScene("StartScene"); },
                  {0, 1});

    auto& pointsRoot = SceneObject::Create("Waypoints");
    std::vector<SceneObject*> points;
    for (const Waypoint& w : waypoints()) {
        auto& point = SceneObject::Create(w.name, &pointsRoot);
        point.transform().setPosition({w.at.x, groundAt(terrain, w.at), w.at.y});
        points.push_back(&point);
    }

    const engine::ObjectTemplate* species = engine::Templates::Find(kSpinosaurusTemplate);
    // Without the template the scene stays empty of creatures, but the camera and back button
    // already exist, so the player can still leave.
    if (!species) {
        engine::Log::Error("HerdScene: missing template \"" + std::string(kSpinosaurusTemplate) + "\"");
        return;
    }
    // Each creature's AI by member name, filled for the whole herd before the second pass reads
    // it. Enemies and friends may therefore name members listed later, or each other.
    std::map<std::string, AI*> made;
    for (const HerdMember& m : herd()) {
        // Creatures are roots: a contact knows a creature by the tag of the touched object's root.
        auto& c = engine::Instantiate(*species, Vector3{m.at.x, groundAt(terrain, m.at), m.at.y},
                                      engine::Quaternion::Euler(0, m.yaw, 0));
        c.setName(m.name);
        c.transform().setLocalScale({m.scale, m.scale, m.scale});
        auto* ai = c.GetComponent<AI>();
        ai->Herbivorous = m.herbivorous;
        ai->CanAttack = m.canAttack;
        ai->Health = m.health;
        ai->IsDead = m.health == 0;  // lying dead from the start
        ai->Water = m.water;
        ai->Food = m.food;
        ai->Stamina = m.stamina;
        ai->waterY = kWaterLevel;
        for (const PathStep& s : m.path)
            ai->PathEditor.emplace_back(*points[static_cast<std::size_t>(s.waypoint)], s.how, s.action, s.priority);
        made[m.name] = ai;
    }
    // Turns a name into a reference to its creature; an unknown name is logged and gives an empty
    // reference.
    auto member = [&](const std::string& name) -> engine::Ref<SceneObject> {
        auto it = made.find(name);
        if (it != made.end()) return it->second->sceneObject();
        engine::Log::Error("HerdScene: no herd member named \"" + name + "\"");
        return {};
    };
    for (const HerdMember& m : herd()) {
        AI* ai = made[m.name];
        // Enmity goes one way: Rival 1 lists Spinosaurus 2, which gets no entry in return. Friends
        // keep the default range.
        for (const std::string& e : m.enemies)
            ai->TargetEditor.push_back(
                {._TargetObject = member(e), ._TargetType = AI::TargetType::Enemy, .MaxRange = kRivalRange});
        for (const std::string& f : m.friends)
            ai->TargetEditor.push_back({._TargetObject = member(f), ._TargetType = AI::TargetType::Friend});
    }
}

}  // namespace

engine::SceneDefinition HerdSceneScene() {
    return {std::string(kHerdSceneName), &buildHerd,
            [](const engine::PrepareProgress&) -> std::any { return engine::TerrainGenerator::Generate(HerdTerrainSettings()); }};
}

}  // namespace content
