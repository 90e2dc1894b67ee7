// The trees and large rocks of the game maps stand in the way: the maps keep them off the places play
// needs (the start, the spawn zones, the ways to them, the lake's shore), the navigation mesh goes
// round them, and the player's animal walking into a trunk stops at it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Player.h"
#include "content/World/BlockingProps.h"
#include "content/scenes/GameScene.h"
#include "e2e/GameFlowFixture.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Scenes.h"
#include "engine/terrain/Terrain.h"
#include "packages/animal/Animal.h"
#include "packages/animal/AnimalInput.h"

namespace e2e {
namespace {
using engine::Vector2;
using engine::Vector3;

Vector2 Flat(Vector3 v) { return {v.x, v.z}; }

// Distance from p to the segment a-b.
float ToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 way = b - a;
    const float t = std::clamp(Vector2::Dot(p - a, way) / std::max(Vector2::Dot(way, way), 1e-6f), 0.0f, 1.0f);
    return Vector2::Distance(p, a + way * t);
}

class BlockingProps : public GameFlow {};

TEST_F(BlockingProps, each_map_keeps_its_trees_and_rocks_off_the_start_the_zones_the_ways_and_the_shore) {
    for (int map = 0; map < 4; ++map) {
        SCOPED_TRACE("map " + std::to_string(map));
        const content::MapWorld& world = content::MapWorldOf(map);
        const content::PreparedWorld prepared = content::PrepareWorld(world, {});
        ASSERT_TRUE(prepared.terrain && prepared.navMesh);
        const auto props = content::BlockingProps(*prepared.terrain);
        int trunks = 0;
        for (const auto& p : props) trunks += p.round ? 1 : 0;
        EXPECT_GT(trunks, 50) << "trees block";
        EXPECT_GT(static_cast<int>(props.size()) - trunks, 50) << "large rocks block";

        const Vector2 start = world.terrain.flatAreas.front().center;
        const auto& lake = world.terrain.lake;
        engine::NavMesh::SetActive(prepared.navMesh);
        int nearMesh = 0;
        for (const auto& p : props) {
            const Vector2 at = Flat(p.base);
            for (const auto& flat : world.terrain.flatAreas) ASSERT_GE(Vector2::Distance(at, flat.center), flat.radius);
            ASSERT_GE(Vector2::Distance(at, lake.center), lake.radius + 40) << "off the shore";
            for (const content::MapCreature& c : world.creatures) {
                const Vector2 zone = Flat(c.zoneCenter);
                ASSERT_GE(Vector2::Distance(at, zone), std::max(c.zoneSize.x, c.zoneSize.z) * 0.5f) << c.state.EnemyName;
                ASSERT_GE(ToSegment(at, start, zone), 5) << "on the way to " << c.state.EnemyName;
                for (const Vector3& s : c.spawnPoints) ASSERT_GE(ToSegment(at, zone, Flat(s)), 5) << c.state.EnemyName;
            }
            // The mesh never reaches into a prop, and (its outline simplified by a little) keeps the
            // agent's radius from nearly every one.
            engine::NavMeshHit hit;
            const float reach = std::max(p.size.x, p.size.z) * 0.5f;
            if (!engine::NavMesh::SamplePosition(p.base, hit, reach + world.nav.agentRadius, engine::NavMesh::AllAreas)) continue;
            ASSERT_GT(Vector2::Distance(Flat(hit.position), at), reach) << "the mesh reaches into the prop at " << at.x << ", " << at.y;
            ++nearMesh;
        }
        EXPECT_LT(nearMesh, static_cast<int>(props.size()) / 100) << "the navigation mesh goes round the props";
        engine::NavMesh::SetActive(nullptr);
    }
}

// Map 1's player animal is put down 4 m in front of the tree nearest the start and walks straight at
// it for as long as ten metres of walking take: it comes up against the trunk and never into it (a
// body pushed into a round trunk off its middle may slide round it). Without the props' colliders the
// same walk goes through, and the navigation mesh has no straight way across it.
TEST_F(BlockingProps, the_players_animal_walking_into_a_trunk_stops_at_it) {
    rt().scenes().Load("StartScene");
    Step();
    game::PlayerPrefsKey::SelectedSceneID = 1;
    game::PlayerPrefsKey::_sceneToLoad = "Scenes/Scene_1/GameScene";
    engine::Scenes::Load("LoadScreen");
    ASSERT_TRUE(PlayUntilScene(game::PlayerPrefsKey::_sceneToLoad));
    Advance(1);  // the animal is put at its start
    ASSERT_TRUE(game::Player::player);
    auto* animal = game::Player::player->GetComponentInChildren<animal::Animal>();
    auto* input = game::Player::player->GetComponentInChildren<animal::AnimalInput>();
    auto terrain = engine::Terrain::activeTerrain();
    ASSERT_TRUE(animal && input && terrain);
    input->setEnabled(false);

    const Vector3 from = game::Player::player->transform().position();
    const auto props = content::BlockingProps(*terrain->terrainData());
    const content::PropBlock* tree = nullptr;
    for (const auto& p : props)
        if (p.round && (!tree || Vector3::Distance(p.base, from) < Vector3::Distance(tree->base, from))) tree = &p;
    ASSERT_TRUE(tree);
    const float radius = tree->size.x * 0.5f;
    auto walkAtIt = [&] {
        animal->Teleport(tree->base + Vector3{0, 0.5f, -4});
        animal->FaceTowards(tree->base);
        Step();
        float nearest = 1e9f, furthest = -1e9f;
        const int frames = static_cast<int>(std::ceil(10 / animal->CurrentSpeed() / options.frameStep));
        for (int frame = 0; frame < frames; ++frame) {
            animal->SetMovement({0, 0, 1});
            Step();
            const Vector3 p = animal->transform().position();
            nearest = std::min(nearest, Vector2::Distance(Flat(p), Flat(tree->base)));
            furthest = std::max(furthest, p.z - tree->base.z);
        }
        return std::pair{nearest, furthest};
    };
    const auto [nearest, furthest] = walkAtIt();
    EXPECT_GT(nearest, radius) << "never inside the trunk";
    EXPECT_LT(nearest, radius + 1) << "up against it";
    EXPECT_LT(furthest, radius) << "never through it";

    engine::SceneObject* colliders = engine::FindObject("Props");
    ASSERT_TRUE(colliders);
    colliders->SetActive(false);
    const auto [_, through] = walkAtIt();
    EXPECT_GT(through, 2) << "without the colliders the same walk goes through";

    engine::NavMeshHit hit;
    EXPECT_TRUE(engine::NavMesh::Raycast(tree->base + Vector3{0, 0, -4}, tree->base + Vector3{0, 0, 4}, hit,
                                         engine::NavMesh::AllAreas))
        << "no straight way across the trunk on the navigation mesh";
}

}  // namespace
}  // namespace e2e
