/*
 * Matches a parent's child count to a number and tells whether an input field is focused.
 */
#include "Script/Skill/UIUtils.h"

#include "engine/core/Runtime.h"
#include "engine/ui/InputField.h"

namespace game {

void UIUtils::BalancePrefabs(const engine::SceneObject& prefab, int amount, engine::SceneObject& parent) {
    // A failed copy ends the call, as the loop would otherwise never finish; callers must then
    // expect fewer children.
    while (parent.childCount() < amount)
        if (!engine::Instantiate(prefab, &parent)) return;
    // Runs from the last child down, so taking one off does not shift those still to be visited.
    for (int i = parent.childCount() - 1; i >= amount && i >= 0; --i) {
        engine::SceneObject& extra = parent.child(i);
        extra.SetParent(nullptr, false);
        engine::Destroy(extra);
    }
}

bool UIUtils::AnyInputActive() {
    for (auto* field : engine::FindObjectsOfType<engine::InputField>())
        if (field->isFocused()) return true;
    return false;
}

}  // namespace game
