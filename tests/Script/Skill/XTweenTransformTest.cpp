/*
 * Runs the two transform tweens between a pair of reference objects and checks the pose, or the
 * field of view, that the moved object reaches. Make builds the scene and returns the tween with
 * its mover still switched off, so a test has to activate the mover before it steps frames.
 */
#include <gtest/gtest.h>

#include "Script/Skill/XTweenTransform.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Two reference objects 10 units apart with different scales (and cameras); a one-second tween on
// a third object carries it from one pose to the other.
class XTweenTransformTest : public testing_support::EngineFixture {
protected:
    template <class T>
    T& Make(bool cameras) {
        a = &SceneObject::Create("A");
        b = &SceneObject::Create("B");
        b->transform().setPosition({10, 0, 0});
        b->transform().setLocalScale({3, 3, 3});
        b->transform().setRotation(Quaternion::Euler(0, 90, 0));
        if (cameras) {
            a->AddComponent<Camera>().fieldOfView = 40;
            b->AddComponent<Camera>().fieldOfView = 80;
        }
        mover = &SceneObject::Create("Mover");
        mover->SetActive(false);
        // The mover needs a camera of its own, since the camera form writes the blended field of
        // view there.
        if (cameras) mover->AddComponent<Camera>();
        auto& t = mover->AddComponent<T>();
        t.from = a;
        t.to = b;
        return t;
    }
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    SceneObject* mover = nullptr;
};

TEST_F(XTweenTransformTest, it_moves_between_the_references_poses) {
    Make<game::XTweenTransform>(false);
    mover->SetActive(true);
    // 30 frames of 1/60 s are half the duration: x is 5 and the scale (1 + 3) / 2 = 2. The
    // tolerance on x covers one frame's travel, 10 / 60 or about 0.17.
    Step(30);
    EXPECT_NEAR(mover->transform().position().x, 5, 0.25f);
    EXPECT_NEAR(mover->transform().localScale().x, 2, 0.1f);
    // 70 frames in all pass the end at 60, so the position and scale must now match exactly.
    Step(40);
    EXPECT_FLOAT_EQ(mover->transform().position().x, 10);
    EXPECT_FLOAT_EQ(mover->transform().localScale().x, 3);
    EXPECT_NEAR(mover->transform().eulerAngles().y, 90, 0.1f);
}

TEST_F(XTweenTransformTest, the_camera_form_blends_the_field_of_view_and_names_a_missing_camera) {
    Make<game::XTweenTransformCamera>(true);
    mover->SetActive(true);
    Step(70);
    EXPECT_FLOAT_EQ(mover->GetComponent<Camera>()->fieldOfView, 80);

    auto& bare = SceneObject::Create("Bare");
    bare.SetActive(false);
    auto& t = bare.AddComponent<game::XTweenTransformCamera>();
    t.from = a;
    // Bare is both the moved object and the `to` reference, and it has no camera.
    t.to = &bare;
    bare.SetActive(true);
    Step(2);
    EXPECT_TRUE(LoggedContaining("Missing Camera on Bare"));
    // Two frames have run but the count is one, so the message is not repeated each frame.
    EXPECT_EQ(CountLogged("Camera missing on Bare"), 1);
}

}  // namespace
