#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

class SpawnManager;

// The spawn zone of one creature type: the first animal to enter it fills the type, then the zone
// switches itself off.
class EmenySpawnManager : public engine::Behaviour {
public:
    engine::Ref<SpawnManager> Manager;
    // Index of the zone's type in the spawner's Enemys.
    int SpawnIndex = 0;
    engine::Ref<engine::Collider> Col;
    engine::Ref<engine::Rigidbody> Rig;

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
