#pragma once
#include "engine/core/SceneObject.h"

namespace game {

// Helpers the skill views share.
class UIUtils {
public:
    // Makes `parent` have exactly `amount` children made from `prefab` (copies keep its local
    // placement). Extra children are taken off the parent at once and destroyed at the end of the frame,
    // so child i is always the i-th live slot.
    static void BalancePrefabs(const engine::SceneObject& prefab, int amount, engine::SceneObject& parent);
    // True when a text input field of the interface has the keyboard.
    static bool AnyInputActive();
};

}  // namespace game
