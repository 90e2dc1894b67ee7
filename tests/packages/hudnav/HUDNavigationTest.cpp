/*
 * Steps a HUD navigation system with a camera, a player and two markers, and checks the distance,
 * visibility and registration of the markers.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "packages/hudnav/HUDNavigation.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class HUDNavigationTest : public testing_support::EngineFixture {};

TEST_F(HUDNavigationTest, markers_follow_the_player_and_camera_and_switch_off_with_their_object) {
    auto& cam = SceneObject::Create("Main Camera");
    cam.setTag("MainCamera");
    cam.AddComponent<Camera>();
    auto& player = SceneObject::Create("Player");
    player.transform().setPosition({0, 0, 10});
    auto& system = SceneObject::Create("HUD").AddComponent<hudnav::HUDNavigationSystem>();
    system.PlayerTransform = player;
    EXPECT_EQ(hudnav::HUDNavigationSystem::Instance.get(), &system);

    auto& creature = SceneObject::Create("Wolf");
    creature.transform().setPosition({0, 0, 40});
    auto& markerObj = SceneObject::Create("Marker", &creature);
    auto& marker = markerObj.AddComponent<hudnav::HUDNavigationElement>();
    auto& behind = SceneObject::Create("Behind").AddComponent<hudnav::HUDNavigationElement>();
    // Opposite side from the wolf at z 40, so this marker must count as off screen.
    behind.transform().setPosition({0, 0, -20});

    Step();
    // Measured from the player: 40 - 10 = 30. The marker has no offset of its own, so it sits
    // where the wolf does.
    EXPECT_FLOAT_EQ(marker.distance, 30.0f);
    EXPECT_TRUE(marker.isShown);
    EXPECT_FALSE(behind.isOnScreen);

    // The marker is 30 away, beyond the new limit, and the next step hides it.
    marker.hideDistance = 20;
    Step();
    EXPECT_FALSE(marker.isShown);

    markerObj.SetActive(false);
    // Both markers were registered; deactivating one object leaves the other.
    EXPECT_EQ(hudnav::HUDNavigationElement::Active().size(), 1u);
    markerObj.SetActive(true);
    EXPECT_EQ(hudnav::HUDNavigationElement::Active().size(), 2u);
}

}  // namespace
