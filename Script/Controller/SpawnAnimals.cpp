/*
 * Scatters randomly chosen animals around the spawner and ties their activity to its visibility.
 * Becoming visible either creates a set or reactivates the listed one; becoming invisible, with
 * hiding on, destroys the dead and deactivates the rest. Both handlers drop stale references
 * before looping, because the loops dereference each entry unchecked.
 */
#include "Script/Controller/SpawnAnimals.h"

#include "Script/Controller/FreeGround.h"
#include "Script/Controller/SceneWildAnimalAction.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/util/Random.h"

namespace game {

void SpawnAnimals::Spawn() {
    if (objectToSpawn.empty()) return;
    const auto* prefab = objectToSpawn[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(objectToSpawn.size())))];
    if (!prefab) return;
    const engine::Vector3 own = transform().position();
    const engine::Vector3 r = engine::Random::insideUnitSphere();
    // Only x and z of the random vector count: with radius 10 and r = (0.5, 0.8, -0.3) the point
    // lies at x + 5, z - 3, at the spawner's own height.
    PositionToSpawn = {own.x + r.x * static_cast<float>(spawnRadius), own.y, own.z + r.z * static_cast<float>(spawnRadius)};
    const engine::Vector3 free = OffBlockingProps(PositionToSpawn);  // not into a rock or a trunk
    PositionToSpawn.x = free.x;
    PositionToSpawn.z = free.z;
    engine::SceneObject& animal =
        engine::Instantiate(*prefab, PositionToSpawn, engine::Quaternion::identity(), sceneObject().parent());
    animal.transform().Rotate({0, static_cast<float>(engine::Random::Range(0, 360)), 0});
    if (auto* action = animal.GetComponent<SceneWildAnimalAction>()) action->spawn = this;
    SpawnedObjects.emplace_back(animal);
}

void SpawnAnimals::Create() {
    const int count = enableGroupSpawning ? maxAnimals : 1;
    for (int i = 0; i < count; ++i) Spawn();
}

void SpawnAnimals::OnBecameVisible() {
    // Must precede the empty test: a list holding only destroyed animals has to count as empty, or
    // no fresh set would be created.
    std::erase_if(SpawnedObjects, [](const engine::Ref<engine::SceneObject>& o) { return !o || o->destroyRequested(); });
    if (SpawnedObjects.empty()) {
        Create();
        return;
    }
    if (!HideInvisible) return;
    for (auto& o : SpawnedObjects) o->SetActive(true);
}

void SpawnAnimals::OnBecameInvisible() {
    if (!HideInvisible) return;
    std::erase_if(SpawnedObjects, [](const engine::Ref<engine::SceneObject>& o) {
        if (!o || o->destroyRequested()) return true;
        auto* action = o->GetComponent<SceneWildAnimalAction>();
        if (!action || !action->Death) return false;
        engine::Destroy(*o);
        return true;
    });
    for (auto& o : SpawnedObjects) o->SetActive(false);
}

}  // namespace game
