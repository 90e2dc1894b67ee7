// The free-look camera under the mouse and the wheel, and its way around obstacles and the ground.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"
#include "packages/animal/AnimalWorld.h"
#include "packages/animal/FreeLookCamera.h"

using namespace engine;

namespace {

// Sets up a plain target at (30, 30) and a camera rig following it, with the mouse resting on the
// right side of the screen. The pointers are filled in anew by SetUp for each test and refer to
// objects of the world that Open loads.
class FreeLook : public animal_test::AnimalWorld {
protected:
    void SetUp() override {
        AnimalWorld::SetUp();
        // Must come first: Ground() returns 0 without an active terrain, and the target's height
        // is taken from it.
        Open({.services = false});
        target = &SceneObject::Create("Target");
        target->transform().setPosition({30, Ground(30, 30), 30});
        auto& rig = SceneObject::Create("CameraRig");
        auto& camObject = SceneObject::Create("Cam", &rig);
        cam = &camObject.AddComponent<Camera>();
        look = &rig.AddComponent<animal::FreeLookCamera>();
        look->SetTarget(target);
        look->followSpeed = 0;
        // Three quarters across is clear of the panel that AddPanel puts over the left half.
        mouse = {Screen::width() * 0.75f, Screen::height() * 0.5f};
        InputFeed::SetMousePosition(mouse);
        Step(2);
    }
    // Moves the mouse by (dx, dy) pixels over one frame.
    void Move(float dx, float dy) {
        // The feed takes positions, not deltas, so the running position is kept here. A test that
        // places the mouse elsewhere sets this member too if it goes on to call Move.
        mouse += Vector2{dx, dy};
        InputFeed::SetMousePosition(mouse);
        Step();
    }
    // A screen canvas with an image over the left half of the screen.
    void AddPanel() {
        auto& canvasObject = SceneObject::Create("Hud");
        canvasObject.AddComponent<Canvas>();
        auto& panel = SceneObject::Create("Panel", &canvasObject);
        auto& rect = panel.AddComponent<UiRect>();
        rect.setAnchorMin({0, 0});
        rect.setAnchorMax({0.5f, 1});
        // With a zero size delta the rect equals its anchors: on a screen 800 pixels wide it
        // covers x from 0 to 400 at full height.
        rect.setSizeDelta({0, 0});
        panel.AddComponent<Image>();
    }
    // Measured from the rig rather than the target, with the default pivot offset, since no test
    // here sets another camera state.
    Vector3 Pivot() const { return look->transform().position() + animal::CameraState{}.PivotPos; }

    SceneObject* target = nullptr;
    Camera* cam = nullptr;
    animal::FreeLookCamera* look = nullptr;
    Vector2 mouse;
};

TEST_F(FreeLook, the_mouse_turns_the_view_only_with_the_right_button_held_off_the_ui_or_the_cursor_locked) {
    AddPanel();
    const Vector2 overPanel{Screen::width() * 0.25f, Screen::height() * 0.5f};
    struct Case {
        const char* what;
        bool overUi;   // the press starts over the panel
        bool right;    // the right button is held
        bool locked;   // the cursor is locked (by its key)
        bool turns;
    };
    const Case cases[] = {
        {"motion with no button", false, false, false, false},
        {"a right-button drag", false, true, false, true},
        {"a right-button drag that starts on the panel", true, true, false, false},
        {"motion with the cursor locked", false, false, true, true},
    };
    for (const Case& c : cases) {
        mouse = c.overUi ? overPanel : Vector2{Screen::width() * 0.75f, Screen::height() * 0.5f};
        InputFeed::SetMousePosition(mouse);
        // Uses up the jump to the start position while no button is held, so it can't count as
        // part of the drag.
        Step();
        if (c.locked) {
            InputFeed::SetKey(Input::cursorLockKey(), true);
            Step();
            // The key is tapped, not held: the lock has to outlast its release.
            InputFeed::SetKey(Input::cursorLockKey(), false);
            ASSERT_EQ(Input::cursorLockState(), CursorLockMode::Locked) << c.what;
        }
        if (c.right) InputFeed::SetMouseButton(1, true);
        // The press gets a frame of its own at the start position, which decides whether it began
        // on the panel. The angles are read only after it.
        Step();
        const float yaw = look->yaw(), pitch = look->pitch();
        const Quaternion turn = cam->transform().rotation();
        // In the panel case the pointer goes from 0.25 of the width to 0.55 of it plus 40 pixels,
        // beyond the panel's edge at 0.5.
        Move(40, 0);
        // Off the panel now: a press that began on it still does not turn the view.
        Move(c.overUi ? Screen::width() * 0.3f : 40.0f, -20);
        EXPECT_EQ(look->yaw() != yaw || look->pitch() != pitch, c.turns) << c.what;
        // Compares the camera's real rotation as well, so angles that change without reaching the
        // transform would fail.
        EXPECT_EQ(!(cam->transform().rotation() == turn), c.turns) << c.what;
        // The pointer hides only while a held button turns the view.
        EXPECT_EQ(Input::cursorVisible(), !(c.right && c.turns)) << c.what;
        if (c.right) InputFeed::SetMouseButton(1, false);
        if (c.locked) InputFeed::SetKey(KeyCode::Escape, true);
        Step();
        EXPECT_TRUE(Input::cursorVisible()) << c.what;
        EXPECT_EQ(Input::cursorLockState(), CursorLockMode::None) << c.what << ": Escape frees the cursor";
        if (c.locked) InputFeed::SetKey(KeyCode::Escape, false);
        Step();
        // Each case ends with the button up and the cursor free, ready for the next one. The yaw
        // itself carries over, which is why it is compared with values read within the case.
        const float after = look->yaw();
        Move(40, 0);
        EXPECT_EQ(look->yaw(), after) << c.what << ": once released, motion alone does not turn";
    }
}

TEST_F(FreeLook, the_wheel_zooms_within_the_limits_but_not_over_the_ui) {
    EXPECT_FLOAT_EQ(look->distance(), 6);
    for (int i = 0; i < 30; ++i) {
        InputFeed::AddMouseScroll({0, 1});
        Step();
    }
    // Thirty notches are more than the way in needs, so the exact match shows the distance stops
    // at its limit.
    EXPECT_FLOAT_EQ(look->distance(), look->minDistance);
    for (int i = 0; i < 40; ++i) {
        InputFeed::AddMouseScroll({0, -1});
        Step();
    }
    EXPECT_FLOAT_EQ(look->distance(), look->maxDistance);
    // distance() gives the chosen value at once, while the camera eases out to it and needs time
    // before its real position can be measured.
    Advance(3);
    EXPECT_NEAR(Vector3::Distance(cam->transform().position(), Pivot()), look->maxDistance, 0.05f);

    AddPanel();
    InputFeed::SetMousePosition({Screen::width() * 0.25f, Screen::height() * 0.5f});
    // Scrolls inward on purpose: the distance is already at its maximum, so an outward scroll
    // would change nothing even if the panel let it through.
    InputFeed::AddMouseScroll({0, 3});
    Step(2);
    EXPECT_FLOAT_EQ(look->distance(), look->maxDistance) << "the wheel over a panel is the panel's";
}

TEST_F(FreeLook, a_wall_behind_the_target_pulls_the_camera_in_front_of_it_and_the_camera_eases_back_out) {
    Advance(1);
    const Vector3 pivot = Pivot();
    const Vector3 back = (cam->transform().position() - pivot).normalized();
    auto& wall = SceneObject::Create("Wall");
    wall.transform().setPosition(pivot + back * 3.5f);
    // Turns the box's thin side along the view line. Its centre is 3.5 from the pivot and it is
    // 0.5 thick, so the near face lies at 3.5 - 0.25 = 3.25.
    wall.transform().setRotation(Quaternion::LookRotation(back, Vector3::up()));
    wall.AddComponent<BoxCollider>().setSize({6, 6, 0.5f});
    // Brings the new wall's position into the physics world before the camera looks for obstacles.
    Physics::SyncTransforms();
    Step(2);
    const float held = Vector3::Distance(cam->transform().position(), pivot);
    EXPECT_LT(held, 3.25f - look->collisionRadius + 0.01f) << "in front of the wall's face, the sphere's radius away";
    // The lower bound rules out a camera that simply collapses onto the pivot.
    EXPECT_GT(held, 2.0f);

    // A trigger of the same size holds nothing back.
    wall.GetComponent<BoxCollider>()->setIsTrigger(true);
    Physics::SyncTransforms();
    Step();
    // One frame after the wall stops blocking, the camera must be on its way: farther than it was
    // held, yet still well short of the full 6.
    const float oneFrame = Vector3::Distance(cam->transform().position(), pivot);
    EXPECT_GT(oneFrame, held);
    EXPECT_LT(oneFrame, 6 - 0.5f) << "out smoothly, not at once";
    Advance(2);
    EXPECT_NEAR(Vector3::Distance(cam->transform().position(), pivot), 6, 0.05f);
}

TEST_F(FreeLook, the_camera_stays_above_the_ground_at_the_lowest_pitch_on_a_slope) {
    // Looking up from the lowest pitch, with the ground behind the target rising up to the camera.
    InputFeed::SetMouseButton(1, true);
    Step();
    // Twenty moves of 60 pixels add up to 1200, enough to run the pitch into its lower limit.
    for (int i = 0; i < 20; ++i) Move(0, 60);
    InputFeed::SetMouseButton(1, false);
    Step();
    EXPECT_FLOAT_EQ(look->pitch(), look->minPitch);
    // Nine by nine places, from 6 to 54 on both axes. The yaw stays the same, so the varying hills
    // provide the different slopes behind the target.
    for (float x = 6; x < 60; x += 6)
        for (float z = 6; z < 60; z += 6) {
            target->transform().setPosition({x, Ground(x, z), z});
            // Just one frame per place: the camera has to be clear of the ground at once, with no
            // time to settle.
            Step();
            const Vector3 p = cam->transform().position();
            EXPECT_GE(p.y, Ground(p.x, p.z) + look->groundMargin - 1e-3f) << "target at " << x << ", " << z;
            // Lifting the camera off the ground changes its line to the pivot, so it must be aimed
            // again from the lifted position. A dot product of 0.99 allows about 8 degrees.
            EXPECT_GT(Vector3::Dot(cam->transform().forward(), (Pivot() - p).normalized()), 0.99f) << "it looks at the pivot";
        }
}

}  // namespace
