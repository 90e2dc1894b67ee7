// A floating display turns to its camera, takes its width in metres and fades with distance.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingCanvas.h"
#include "engine/ui/UiRect.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Floating : public testing_support::EngineFixture {
protected:
    // A camera at `eye` looking along `forward`, and a board over a creature turned by `yaw`, scaled
    // by `scale`, 10 m ahead of it.
    void Build(Vector3 eye, Vector3 forward, float yaw, float scale) {
        auto& camObject = SceneObject::Create("Cam");
        camObject.setTag("MainCamera");
        camObject.transform().SetPositionAndRotation(eye, Quaternion::LookRotation(forward));
        cam = &camObject.AddComponent<Camera>();
        auto& creature = SceneObject::Create("Creature");
        creature.transform().SetPositionAndRotation(eye + forward.normalized() * 10, Quaternion::Euler(0, yaw, 0));
        creature.transform().setLocalScale({scale, scale, scale});
        auto& holder = SceneObject::Create("AnimalUI", &creature);
        holder.transform().setLocalPosition({0, 1, 0});
        auto& canvasObject = SceneObject::Create("Canvas", &holder);
        auto& canvas = canvasObject.AddComponent<Canvas>();
        canvas.renderMode = Canvas::RenderMode::WorldSpace;
        canvasObject.transform().setLocalPosition({0, 0, 0});  // woken as a screen canvas, it sat on the screen
        canvas.rect().setSizeDelta({200, 60});
        board = &canvasObject.AddComponent<FloatingCanvas>();
        board->width = 1.5f;
        board->fadeDistance = 30;
        board->fadeLength = 10;
        rect = &canvas.rect();
        Step();
    }
    Camera* cam = nullptr;
    FloatingCanvas* board = nullptr;
    UiRect* rect = nullptr;
};

TEST_F(Floating, the_board_faces_the_camera_unmirrored_at_its_width_in_metres_from_any_side) {
    struct Case {
        Vector3 forward;
        float yaw;
        float scale;
    };
    // From behind the creature, in front of it, from its side and from above, scaled or not.
    for (const Case& c : {Case{{0, 0, 1}, 0, 1}, Case{{0, 0, 1}, 180, 1}, Case{{1, 0, 0.2f}, 90, 2},
                          Case{{0.3f, -0.8f, 0.5f}, 30, 1.3f}}) {
        Build({5, 20, 5}, c.forward, c.yaw, c.scale);
        const auto corners = rect->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
        const Vector3 left = cam->WorldToScreenPoint(corners[0]), right = cam->WorldToScreenPoint(corners[3]);
        const Vector3 top = cam->WorldToScreenPoint(corners[1]);
        EXPECT_LT(left.x, right.x) << "its text runs left to right (yaw " << c.yaw << ")";
        EXPECT_NEAR(left.y, right.y, 0.5f) << "level on screen";
        EXPECT_GT(top.y, left.y) << "upright";
        EXPECT_NEAR(Vector3::Distance(corners[0], corners[3]), 1.5f * c.scale, 1e-3f) << "its width, times the creature's size";
        EXPECT_GT(Vector3::Dot(board->transform().forward(), cam->transform().forward()), 0.999f) << "square to the view";
        Destroy(cam->sceneObject());
        Destroy(board->transform().root().sceneObject());
        Step();
    }
}

TEST_F(Floating, the_board_fades_out_over_the_last_metres_before_its_distance) {
    Build({0, 5, 0}, {0, 0, 1}, 0, 1);
    auto& creature = board->transform().root();
    for (auto [z, fade] : {std::pair{10.0f, 1.0f}, {19.0f, 1.0f}, {25.0f, 0.5f}, {29.9f, 0.01f}, {40.0f, 0.0f}}) {
        creature.setPosition({0, 4, z});  // the board stands 1 m higher, level with the camera
        Step();
        EXPECT_NEAR(board->fade(), fade, 0.01f) << z << " m away";
    }
    board->fadeDistance = 0;
    Step();
    EXPECT_EQ(board->fade(), 1) << "no fade distance, no fade";
}

}  // namespace

TEST_F(Floating, a_board_out_of_sight_faces_the_camera_the_frame_it_comes_into_view) {
    Build({0, 5, 0}, {0, 0, 1}, 0, 1);
    auto& creature = board->transform().root();
    auto facing = [&] { return Vector3::Dot(board->transform().forward(), cam->transform().forward()) > 0.999f; };
    struct Case {
        const char* how;
        Vector3 lookAway;  // where the camera looks while the creature turns and the board grows
        Vector3 at;        // where the creature stands meanwhile
    };
    // Behind the camera, off to its side, and beyond the fade distance straight ahead.
    for (const Case& c : {Case{"behind", {0, 0, -1}, {0, 4, 10}}, Case{"aside", {1, 0, 0}, {0, 4, 10}},
                          Case{"far", {0, 0, 1}, {0, 4, 60}}}) {
        cam->transform().setRotation(Quaternion::LookRotation(c.lookAway));
        creature.setPosition(c.at);
        creature.setRotation(Quaternion::Euler(0, 70, 0));
        board->width = 2.5f;
        Step();
        cam->transform().setRotation(Quaternion::LookRotation({0, 0, 1}));
        creature.setPosition({0, 4, 10});
        Step();
        EXPECT_TRUE(facing()) << c.how;
        EXPECT_EQ(board->fade(), 1) << c.how;
        const auto corners = rect->GetWorldCorners();
        EXPECT_NEAR(Vector3::Distance(corners[0], corners[3]), 2.5f, 1e-3f) << c.how << ": its new width";
        board->width = 1.5f;
        creature.setRotation(Quaternion::identity());
        Step();
    }
}
