// A long seeded run of random right-button drags and wheel steps on real maps (the hills of map 1,
// the lake of map 3), with rocks strewn about: at every frame the camera stays the ground margin above
// the terrain under it and outside every solid collider.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Player.h"
#include "e2e/GameFlowFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/Scenes.h"
#include "engine/terrain/Terrain.h"
#include "packages/animal/FreeLookCamera.h"

namespace e2e {
namespace {
using engine::Vector2;
using engine::Vector3;

float GroundAt(float x, float z) {
    auto terrain = engine::Terrain::activeTerrain();
    return terrain->SampleHeight({x, 0, z}) + terrain->GetPosition().y;
}

struct MapRun {
    int map;
    Vector2 centre;  // where the animal is put down, within `radius`
    float radius;
};

class CameraDragRun : public GameFlow, public ::testing::WithParamInterface<MapRun> {};

TEST_P(CameraDragRun, the_camera_stays_above_the_ground_and_out_of_solid_colliders_through_2000_drags) {
    const MapRun run = GetParam();
    rt().scenes().Load("StartScene");
    Step();
    game::PlayerPrefsKey::SelectedSceneID = run.map;
    game::PlayerPrefsKey::_sceneToLoad = "Scenes/Scene_" + std::to_string(run.map) + "/GameScene";
    engine::Scenes::Load("LoadScreen");
    ASSERT_TRUE(PlayUntilScene(game::PlayerPrefsKey::_sceneToLoad));
    Step();
    auto* look = engine::FindObjectOfType<animal::FreeLookCamera>();
    ASSERT_TRUE(look && look->cam && game::Player::player);
    const engine::Transform& eye = look->cam->transform();
    std::mt19937 random(27000u + static_cast<unsigned>(run.map));
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };

    int frames = 0, pulledIn = 0, lifted = 0;
    auto check = [&] {
        ++frames;
        const Vector3 p = eye.position();
        const float floor = GroundAt(p.x, p.z) + look->groundMargin;
        ASSERT_GE(p.y, floor - 1e-3f) << "frame " << frames << " at " << p.x << ", " << p.y << ", " << p.z;
        const auto inside = engine::Physics::OverlapSphere(p, 0.02f, look->obstacleLayers, engine::QueryTriggerInteraction::Ignore);
        ASSERT_TRUE(inside.empty()) << "frame " << frames << ": inside " << inside.front()->sceneObject().name();
        if (look->shownDistance() < look->distance() - 0.05f) ++pulledIn;
        if (p.y < floor + 0.01f) ++lifted;
    };
    Vector2 mouse{640, 360};
    for (int drag = 0; drag < 2000; ++drag) {
        if (drag % 100 == 0) {
            // Somewhere new, with rocks around (none over the animal): the animal is put down there, and the
            // rig with it.
            const float a = uniform(0, 6.2832f), r = uniform(0, run.radius);
            const float x = run.centre.x + std::cos(a) * r, z = run.centre.y + std::sin(a) * r;
            game::Player::player->transform().setPosition({x, GroundAt(x, z) + 0.3f, z});
            look->transform().setPosition(game::Player::player->transform().position());
            for (int k = 0; k < 12; ++k) {
                const float ra = uniform(0, 6.2832f), rr = uniform(5, 14);
                const float rx = x + std::cos(ra) * rr, rz = z + std::sin(ra) * rr;
                auto& rock = engine::SceneObject::Create("Rock");
                rock.transform().SetPositionAndRotation({rx, GroundAt(rx, rz) + uniform(0, 2), rz},
                                                        engine::Quaternion::Euler(0, uniform(0, 360), uniform(-20, 20)));
                rock.AddComponent<engine::BoxCollider>().setSize({uniform(0.5f, 4), uniform(0.5f, 5), uniform(0.5f, 4)});
            }
            engine::Physics::SyncTransforms();
        }
        mouse = {uniform(200, 1080), uniform(150, 570)};
        engine::InputFeed::SetMousePosition(mouse);
        engine::InputFeed::SetMouseButton(1, true);
        if (uniform(0, 1) < 0.3f) engine::InputFeed::AddMouseScroll({0, std::round(uniform(-3, 3))});
        Step();
        check();
        for (int m = 0; m < 2; ++m) {
            mouse += Vector2{uniform(-250, 250), uniform(-250, 250)};
            engine::InputFeed::SetMousePosition(mouse);
            Step();
            check();
        }
        engine::InputFeed::SetMouseButton(1, false);
        Step();
        check();
        if (HasFatalFailure()) return;
    }
    // The run went where it matters: against rocks and down to the ground, at both ends of the pitch.
    EXPECT_GT(pulledIn, 100) << "frames with the camera pulled in";
    EXPECT_GT(lifted, 100) << "frames with the camera on its ground floor";
    RecordProperty("frames", frames);
}

INSTANTIATE_TEST_SUITE_P(Maps, CameraDragRun,
                         ::testing::Values(MapRun{1, {700, 900}, 600}, MapRun{3, {1400, 800}, 150}),
                         [](const auto& info) { return "map" + std::to_string(info.param.map); });

}  // namespace
}  // namespace e2e
