#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/ObjectTemplate.h"

namespace game {

// Ambient animals around a point: the first time the spawner's renderer comes into view it creates
// them around itself; afterwards they are shown with it and hidden when it leaves the view, when the
// dead ones are also cleared. Once all are gone, the next appearance creates a fresh set.
class SpawnAnimals : public engine::Behaviour {
public:
    // Animals appear within this distance (units) of the spawner, at its height.
    int spawnRadius = 10;
    // The animal templates, chosen at random.
    std::vector<const engine::ObjectTemplate*> objectToSpawn;
    // Create maxAnimals at once; off: one.
    bool enableGroupSpawning = false;
    int maxAnimals = 1;
    std::vector<engine::Ref<engine::SceneObject>> SpawnedObjects;
    // Hide the animals while the spawner is out of view.
    bool HideInvisible = true;
    // The last spawn point.
    engine::Vector3 PositionToSpawn;

    // Creates the animals: maxAnimals of them with group spawning, else one.
    void Create();
    // Creates one animal at a random point around the spawner.
    void Spawn();

    void OnBecameVisible() override;
    void OnBecameInvisible() override;
};

}  // namespace game
