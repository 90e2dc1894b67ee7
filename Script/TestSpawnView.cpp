/*
 * While G is held, places one template copy per frame at a random distance and heading around the
 * camera, with the distance deciding which headings are allowed.
 */
#include "Script/TestSpawnView.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/util/Random.h"

namespace game {

void TestSpawnView::Start() { TestAngle = 45.74642f; }

float TestSpawnView::CalculateHorizontalFOV(float verticalFOV, float aspectRatio) const {
    // The aspect ratio scales the tangent of the half angle, not the angle: 60 degrees at 16:9
    // gives about 91.49, whose half matches the TestAngle set in Start.
    return 2 * std::atan(std::tan(verticalFOV * engine::Mathf::Deg2Rad / 2) * aspectRatio) * engine::Mathf::Rad2Deg;
}

bool TestSpawnView::IsInView(engine::Vector3 direction) const {
    if (!mainCamera) return false;
    const engine::Vector3 p =
        mainCamera->WorldToViewportPoint(mainCamera->transform().position() + direction * spawnDistance);
    return p.z > 0 && p.x > 0 && p.x < 1 && p.y > 0 && p.y < 1;
}

void TestSpawnView::Update() {
    if (!npcPrefab || !mainCamera || !engine::Input::GetKey(engine::KeyCode::G)) return;
    const int d = engine::Random::Range(10, 100);
    spawnDistance = static_cast<float>(d);
    // A distance of 50 draws a heading from about 45.7 to 314.3, beside or behind the camera; 80
    // or more draws within 45.7 either side of forward.
    const float angle = d >= 80 ? engine::Random::Range(-TestAngle, TestAngle) : engine::Random::Range(TestAngle, 360 - TestAngle);
    engine::Transform& cam = mainCamera->transform();
    const engine::Vector3 direction = engine::Quaternion::AngleAxis(angle, engine::Vector3::up()) * cam.forward();
    engine::Instantiate(*npcPrefab, cam.position() + direction * spawnDistance, engine::Quaternion::identity());
}

}  // namespace game
