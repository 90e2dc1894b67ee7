#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// What a usable scene item is.
enum class SceneItemType { None = 0, NPC = 1, ParkBench = 2, DriveCar = 3, MoveCar = 4, FireHydrant = 5, Box = 6 };

// A scene item the player may use; kinds of item override the hooks (which do nothing here).
class SceneItemAction : public engine::Behaviour {
public:
    SceneItemType itemType = SceneItemType::None;

    // Hands out the item's reward.
    virtual void GetReward() {}
    // Opens the item (a box).
    virtual void OpenBox() {}
};

}  // namespace game
