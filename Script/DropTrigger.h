#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "packages/animal/Pickables.h"

namespace engine {
class Collider;
}

namespace game {

// A place where a carried item is handed in: enabled while the item is carried, it sends its quest
// messages; a carrier of the watched layers walking in drops the item.
class DropTrigger : public engine::Behaviour {
public:
    // The item it watches.
    engine::Ref<animal::Pickable> pickable;
    // Layers of the carriers it makes drop the item.
    int tiggerLayer = 0;

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
