#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/scene/ObjectTemplate.h"

namespace game {

// A test scene's check of the spawner's view rule: while G is held, each frame places a copy of the
// template around the camera, out of view when near (below 80 units) and anywhere when far.
class TestSpawnView : public engine::Behaviour {
public:
    const engine::ObjectTemplate* npcPrefab = nullptr;
    engine::Ref<engine::Camera> mainCamera;
    // Distance of the last spawn (units).
    float spawnDistance = 10;
    float spawnAngle = 120;
    float cameraFieldOfView = 60;
    // Half the angle (degrees) kept clear in front of the camera for near spawns.
    float TestAngle = 0;

    // Returns the horizontal field of view, degrees, for a vertical one and an aspect ratio.
    float CalculateHorizontalFOV(float verticalFOV, float aspectRatio) const;
    // True when the point spawnDistance along `direction` from the camera lies inside its view.
    bool IsInView(engine::Vector3 direction) const;

    void Start() override;
    void Update() override;
};

}  // namespace game
