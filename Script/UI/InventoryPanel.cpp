/*
 * Draws the bag view by rebuilding it from nothing each time. Refresh writes the slot count, then
 * makes one view per stack and one per recipe, reading the inventory, item and crafting singletons
 * afresh. OnEnable subscribes Refresh to the bag's change event and OnDisable drops that
 * subscription through the stored token. The buttons keep only an id and call the singletons on a
 * click; they don't redraw the panel themselves, so that is left to the change event.
 */
#include "Script/UI/InventoryPanel.h"

#include <string>

#include "Script/Items/EnhancedInventory.h"
#include "Script/Items/ItemCraftingSystem.h"
#include "Script/Items/ItemManager.h"
#include "Script/UI/ItemTexts.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Selectable.h"
#include "packages/loc/Localization.h"

namespace game {
namespace {
// The old views go at the end of the frame (a button may be running its click); switched off now, so
// layouts and lookups see only the new ones.
void clear(engine::SceneObject& content) {
    for (const auto& child : content.children()) {
        child->SetActive(false);
        engine::Destroy(*child);
    }
}

void setText(engine::SceneObject& view, const char* child, const std::string& text) {
    if (auto* obj = view.FindChild(child))
        if (auto* t = obj->GetComponent<engine::Text>()) t->text = text;
}
}  // namespace

void InventoryPanel::OnEnable() {
    changedToken_ = EnhancedInventory::OnInventoryChanged.AddListener(engine::Ref<InventoryPanel>(this), [this] { Refresh(); });
    // Changes made while the panel was off were not heard, so the view is brought up to date here.
    Refresh();
}

void InventoryPanel::OnDisable() { EnhancedInventory::OnInventoryChanged.RemoveListener(changedToken_); }

void InventoryPanel::Refresh() {
    EnhancedInventory* bag = EnhancedInventory::Instance.get();
    if (!bag) return;
    if (capacityText)
        capacityText->text = loc::Localization::ApplyParameters(
            loc::Localization::GetTranslation("Items_Slots"),
            {{"USED", std::to_string(bag->StackCount())}, {"SLOTS", std::to_string(bag->CurrentSlots())}});
    // Either reference may be unset; the slot list is then left as it is while the rest of the
    // panel still refreshes.
    if (slotContent && slotPrefab) {
        clear(*slotContent);
        const auto stacks = bag->GetAllItems();
        for (std::size_t i = 0; i < stacks.size(); ++i) {
            const GameItem& stack = *stacks[i];
            engine::SceneObject* view = engine::Instantiate(*slotPrefab, slotContent.get());
            if (!view) break;
            view->setName("Slot_" + std::to_string(i));
            setText(*view, "Name", ItemManager::DisplayName(stack) + " x" + std::to_string(stack.quantity));
            item_texts::ShowPictures(*view, stack);
            auto* use = view->FindChild("Use");
            // A template without a "Use" child still gives a slot with its name and picture, just
            // no button.
            if (!use) continue;
            // The rename must follow the lookup above, which finds the child by its template name.
            use->setName("Use_" + std::to_string(stack.id));
            use->SetActive(stack.isUsable);
            // The click comes long after this loop, when the reference to the stack may no longer
            // hold, so the handler captures a copy of the id.
            const int id = stack.id;
            if (auto* button = use->GetComponent<engine::Button>())
                button->onClick.AddListener(engine::Ref<InventoryPanel>(this), [id] {
                    if (EnhancedInventory::Instance) EnhancedInventory::Instance->UseItem(id, 1);
                });
        }
    }
    const ItemCraftingSystem* crafting = ItemCraftingSystem::Instance.get();
    if (recipeContent && recipePrefab && crafting && ItemManager::Instance) {
        clear(*recipeContent);
        for (const auto& recipe : crafting->craftingRecipes) {
            const GameItem* result = ItemManager::Instance->GetItemTemplate(recipe.resultItemId);
            // A recipe whose result has no item template gets no view; the recipes after it are
            // still listed.
            if (!result) continue;
            engine::SceneObject* view = engine::Instantiate(*recipePrefab, recipeContent.get());
            if (!view) break;
            view->setName("Craft_" + std::to_string(recipe.recipeId));
            setText(*view, "Name", ItemManager::DisplayName(*result));
            item_texts::ShowPictures(*view, *result);
            setText(*view, "Materials", item_texts::RecipeMaterials(recipe));
            const int id = recipe.recipeId;
            if (auto* button = view->GetComponentInChildren<engine::Button>(true)) {
                // Worked out once per rebuild, so the button keeps this state until the next
                // Refresh, even if the materials change in between.
                button->setInteractable(crafting->CanCraftRecipe(recipe));
                button->onClick.AddListener(engine::Ref<InventoryPanel>(this), [id] {
                    if (ItemCraftingSystem::Instance) ItemCraftingSystem::Instance->CraftItem(id);
                });
            }
        }
    }
}

}  // namespace game
