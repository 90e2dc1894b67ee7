/*
 * Checks which renderers count as seen by a camera, and how a camera maps between world, viewport
 * and screen points. The fixture builds a scene, a test moves or switches parts of it, and Step()
 * then runs the engine so that isVisible() is updated and the probe beside the renderer is called.
 * Visibility expectations therefore describe the state after the last Step(), not straight after a
 * change. The point and ray tests need no Step(): they ask the camera directly once it has been
 * moved or the screen resized.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Counts the visibility callbacks its object receives.
class VisibilityProbe : public Behaviour {
public:
    int visible = 0, invisible = 0;
    void OnBecameVisible() override { ++visible; }
    void OnBecameInvisible() override { ++invisible; }
};

// A main camera at the origin looking along +z, and a unit cube 10 units in front of it.
class CameraVisibility : public testing_support::EngineFixture {
protected:
    // The base SetUp comes first, before any object is created. The probe must sit on the
    // renderer's own object, because the callbacks go to the behaviours there.
    void SetUp() override {
        EngineFixture::SetUp();
        auto& camObj = SceneObject::Create("Main Camera");
        camObj.setTag("MainCamera");
        camera = &camObj.AddComponent<Camera>();
        auto& cube = SceneObject::Create("Cube");
        cube.transform().setPosition({0, 0, 10});
        cube.AddComponent<MeshFilter>().setSharedMesh(&Mesh::Primitive(PrimitiveType::Cube));
        renderer = &cube.AddComponent<MeshRenderer>();
        probe = &cube.AddComponent<VisibilityProbe>();
    }
    // Sets an absolute yaw, so Turn(0) restores the starting view whatever came before.
    void Turn(float yawDegrees) { camera->transform().setRotation(Quaternion::Euler(0, yawDegrees, 0)); }

    Camera* camera = nullptr;
    MeshRenderer* renderer = nullptr;
    VisibilityProbe* probe = nullptr;
};

TEST_F(CameraVisibility, renderer_turns_invisible_and_visible_as_the_camera_turns_away_and_back) {
    EXPECT_FALSE(renderer->isVisible());  // nothing is visible before the first visibility pass
    Step();
    EXPECT_TRUE(renderer->isVisible());
    EXPECT_EQ(probe->visible, 1);

    Turn(180);
    // Three steps out of view must still add just one callback: it marks the change, not the
    // unseen frames.
    Step(3);
    EXPECT_FALSE(renderer->isVisible());
    EXPECT_EQ(probe->invisible, 1);

    Turn(0);
    Step(3);
    EXPECT_TRUE(renderer->isVisible());
    EXPECT_EQ(probe->visible, 2);
    EXPECT_EQ(probe->invisible, 1);
}

TEST_F(CameraVisibility, only_enabled_cameras_on_active_objects_see) {
    Step();
    ASSERT_TRUE(renderer->isVisible());

    camera->setEnabled(false);
    Step();
    EXPECT_FALSE(renderer->isVisible());
    EXPECT_EQ(Camera::main(), nullptr);

    // Any enabled camera counts, tagged or not.
    auto& other = SceneObject::Create("Other Camera");
    // From z = 20, turned to look along -z, this camera has the cube at z = 10 ten units ahead.
    other.transform().setPosition({0, 0, 20});
    other.transform().setRotation(Quaternion::Euler(0, 180, 0));
    other.AddComponent<Camera>();
    Step();
    EXPECT_TRUE(renderer->isVisible());
    // Without the MainCamera tag the new camera makes the cube visible but does not become main().
    EXPECT_EQ(Camera::main(), nullptr);
    other.SetActive(false);
    Step();
    EXPECT_FALSE(renderer->isVisible());
    // Visible on the first step and through the second camera; invisible when the first camera was
    // disabled and when the second one's object was deactivated.
    EXPECT_EQ(probe->visible, 2);
    EXPECT_EQ(probe->invisible, 2);
}

TEST_F(CameraVisibility, a_disabled_renderer_is_invisible_and_an_inactive_object_gets_no_callback) {
    Step();
    renderer->setEnabled(false);
    Step();
    EXPECT_FALSE(renderer->isVisible());
    // The object itself is still active, so its probe hears of the disabled renderer.
    EXPECT_EQ(probe->invisible, 1);

    renderer->setEnabled(true);
    Step();
    ASSERT_TRUE(renderer->isVisible());
    renderer->sceneObject().SetActive(false);
    Step();
    EXPECT_FALSE(renderer->isVisible());
    EXPECT_EQ(probe->invisible, 1);  // its behaviours are inactive too
    renderer->sceneObject().SetActive(true);
    Step();
    // The three calls come from the first step, the re-enabled renderer and the reactivated
    // object.
    EXPECT_EQ(probe->visible, 3);
}

TEST_F(CameraVisibility, renderer_beyond_the_far_plane_or_straddling_an_edge) {
    camera->farClipPlane = 50;
    // The cube's nearest face is at 59.5, past the far plane at 50.
    renderer->transform().setPosition({0, 0, 60});
    Step();
    EXPECT_FALSE(renderer->isVisible());
    // Half in view at the left edge of a 60 degree, 16:9 view at depth 10: still visible.
    float halfWidth = std::tan(30 * Mathf::Deg2Rad) * 10 * (1920.0f / 1080.0f);
    // halfWidth is about 10.26, which puts the cube's centre right on the edge.
    renderer->transform().setPosition({-halfWidth, 0, 10});
    Step();
    EXPECT_TRUE(renderer->isVisible());
    // The inner face lies at x = -11.76 + 0.5 = -11.26, while at the back of the box, depth 10.5,
    // the view reaches -10.78.
    renderer->transform().setPosition({-halfWidth - 1.5f, 0, 10});  // the box is 1 deep: its far side sees wider
    Step();
    EXPECT_FALSE(renderer->isVisible());
}

TEST_F(CameraVisibility, skinned_bounds_follow_the_root_bone) {
    auto& body = SceneObject::Create("Body");
    auto& bone = SceneObject::Create("Hips", &body);
    auto& skinned = body.AddComponent<SkinnedMeshRenderer>();
    skinned.setSharedMesh(&Mesh::Primitive(PrimitiveType::Capsule));
    skinned.setRootBone(&bone.transform());
    body.transform().setPosition({0, 0, -10});  // behind the camera
    // As a child of the body, the bone ends up at world z = -10 + 20 = 10, in view although the
    // body is not.
    bone.transform().setLocalPosition({0, 0, 20});
    Step();
    EXPECT_TRUE(skinned.isVisible());
    EXPECT_NEAR(skinned.bounds().center.z, 10, 1e-4);
    EXPECT_NEAR(skinned.bounds().extents.y, 1, 1e-4);
}

TEST_F(CameraVisibility, world_to_screen_and_screen_point_to_ray_round_trip) {
    struct Pose {
        Vector3 position;
        Vector3 euler;
    };
    const Pose poses[] = {{{0, 0, 0}, {0, 0, 0}}, {{5, 3, -2}, {20, 45, 0}}, {{-4, 10, 7}, {60, -120, 10}}};
    const Vector3 points[] = {{0, 0, 10}, {3, -2, 25}, {-7, 4, 12}, {1, 1, 40}};
    for (auto& pose : poses) {
        camera->transform().SetPositionAndRotation(pose.position, Quaternion::Euler(pose.euler));
        for (Vector3 world : points) {
            // The point is an offset in the camera's own axes, turned and moved into the world, so
            // world.z is its expected depth whatever the pose.
            Vector3 p = pose.position + Quaternion::Euler(pose.euler) * world;  // in front of the camera
            Vector3 s = camera->WorldToScreenPoint(p);
            // Depth is measured along the view direction, not as straight distance: offset (-7, 4,
            // 12) has depth 12 but lies about 14.5 away.
            EXPECT_NEAR(s.z, Vector3::Dot(p - pose.position, camera->transform().forward()), 1e-3);
            Ray ray = camera->ScreenPointToRay(Vector2{s.x, s.y});
            Vector3 toPoint = p - ray.origin;
            // With a unit direction this is the distance along the ray to the spot nearest p; the
            // gap left there is how far the ray misses.
            float along = Vector3::Dot(toPoint, ray.direction);
            EXPECT_GT(along, 0);
            EXPECT_LT((ray.GetPoint(along) - p).magnitude(), 1e-3f) << "pose " << pose.euler.y << " point " << world.z;
            // The ray starts on the near plane, not at the camera's position.
            EXPECT_NEAR(Vector3::Dot(ray.origin - pose.position, camera->transform().forward()), camera->nearClipPlane,
                        1e-4);
        }
    }
}

TEST_F(CameraVisibility, screen_and_viewport_points_follow_the_screen_size) {
    Screen::SetResolution(800, 400);
    // The aspect follows from the screen, 800 / 400, with no call on the camera.
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    Vector3 centre = camera->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 400, 1e-3);
    EXPECT_NEAR(centre.y, 200, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-5);
    // The top edge of a 60 degree view at depth 10 is tan(30) * 10 up.
    Vector3 top = camera->WorldToViewportPoint({0, std::tan(30 * Mathf::Deg2Rad) * 10, 10});
    EXPECT_NEAR(top.y, 1, 1e-4);
    EXPECT_NEAR(camera->ScreenToViewportPoint({200, 100, 3}).x, 0.25f, 1e-6);
    // Behind the camera the depth is negative.
    EXPECT_LT(camera->WorldToViewportPoint({0, 0, -5}).z, 0);
    Ray r = camera->ViewportPointToRay({0.5f, 0.5f, 0});
    EXPECT_NEAR(r.direction.z, 1, 1e-6);
}

TEST_F(CameraVisibility, screen_resize_is_raised_once_per_change_and_the_safe_area_is_clipped) {
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1920, 1080));
    int raised = 0;
    Screen::resized().AddListener([&](int w, int h) {
        ++raised;
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 720);
    });
    Screen::SetResolution(1280, 720);
    Screen::SetResolution(1280, 720);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1280, 720));
    // Spans x from -10 to 1990; cut to the screen it starts at 0 and is 1280 wide, while its
    // height of 680 already fits.
    Screen::SetSafeArea({-10, 0, 2000, 680});
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1280, 680));
    // A zero width is refused and leaves the old size in place.
    Screen::SetResolution(0, 720);
    EXPECT_EQ(Screen::width(), 1280);
}

}  // namespace
