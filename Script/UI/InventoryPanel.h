#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace game {

// The bag view: one view per stack (icon, name and count, and a use button for usable items) and one
// per crafting recipe (result, materials held and needed, and a craft button). It follows every change
// of the bag while it is shown. Views are named for scripts and tests: "Slot_<index>" with its button
// "Use_<item id>", and "Craft_<recipe id>".
class InventoryPanel : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> slotContent;
    // Template instances (dormant): a slot with "Icon", "Name" and "Use" (a button); a recipe with
    // "Name" and "Materials" texts and a button.
    engine::Ref<engine::SceneObject> slotPrefab;
    engine::Ref<engine::SceneObject> recipeContent;
    engine::Ref<engine::SceneObject> recipePrefab;
    // "Slots <used>/<slots>".
    engine::Ref<engine::Text> capacityText;

    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

private:
    int changedToken_ = 0;
};

}  // namespace game
