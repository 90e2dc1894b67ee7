/*
 * Refreshes the slot views from the player's inventory and equipment every frame. Update picks the
 * lists, and showSlots balances the number of views against the slots and writes index, tag,
 * content and click action into each view. The drag-and-drop component builds its messages from
 * that index and tag, so view i has to stand for slot i.
 */
#include "Script/Skill/UIInventory.h"

#include <string>

#include "Script/Skill/Player.h"
#include "Script/Skill/PlayerEquipment.h"
#include "Script/Skill/PlayerInventory.h"
#include "Script/Skill/SkillSlotWidgets.h"
#include "Script/Skill/UISkillbarSlot.h"
#include "Script/Skill/UIUtils.h"

namespace game {

void UIInventory::Update() {
    engine::SceneObject* player = Player::player.get();
    skill_slot::Show(panel, player != nullptr);
    if (!player || !slotPrefab) return;
    if (auto* inventory = player->GetComponent<PlayerInventory>(); inventory && inventoryContent)
        showSlots(*inventoryContent, inventory->slots, InventorySlotTag, true);
    if (auto* equipment = player->GetComponent<PlayerEquipment>(); equipment && equipmentContent)
        showSlots(*equipmentContent, equipment->slots, EquipmentSlotTag, false);
}

void UIInventory::showSlots(engine::SceneObject& content, std::vector<ItemSlot>& slots, const char* tag, bool usable) {
    const int count = static_cast<int>(slots.size());
    UIUtils::BalancePrefabs(*slotPrefab, count, content);
    for (int i = 0; i < count && i < content.childCount(); ++i) {
        auto* view = content.child(i).GetComponent<UISkillbarSlot>();
        if (!view) continue;
        // Written before the test for an empty slot, because an empty slot can still be dropped on
        // and needs its index and tag.
        if (view->dragAndDropable) {
            view->dragAndDropable->sceneObject().setName(std::to_string(i));
            view->dragAndDropable->sceneObject().setTag(tag);
        }
        const ItemSlot& slot = slots[static_cast<std::size_t>(i)];
        if (slot.amount <= 0) {
            view->ShowEmpty();
            continue;
        }
        view->ShowItem(slot);
        if (!usable) {
            skill_slot::SetClick(view->button, nullptr);
            continue;
        }
        // The click comes later, when the player may be gone or the slots changed, so the action
        // keeps a Ref and the index and looks the inventory up again.
        engine::Ref<engine::SceneObject> owner(*Player::player);
        skill_slot::SetClick(view->button, [owner, i] {
            if (auto* inventory = owner ? owner->GetComponent<PlayerInventory>() : nullptr) inventory->UseItem(i);
        });
    }
}

}  // namespace game
