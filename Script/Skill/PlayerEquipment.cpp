/*
 * Runs the player's worn items, with slotInfo and slots matched by index. Update turns a held
 * primary button into a use of the right-hand item, passing through CanUse, Use and OnUsed. Drag
 * and drop goes through trade, which merges stacks or takes an item off. Awake records bones by
 * name, and the bone methods rely on that record to attach other skins to the same skeleton.
 */
#include "Script/Skill/PlayerEquipment.h"

#include <utility>

#include "Script/Skill/ScriptableItem.h"
#include "Script/Skill/UsableItem.h"
#include "Script/Skill/Utils.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"

namespace game {

void PlayerEquipment::Awake() {
    // Meshes that share a skeleton list the same bones repeatedly. The name is the key, so two
    // different bones with one name leave only the last one recorded.
    for (auto* skin : sceneObject().GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        for (engine::Transform* bone : skin->bones())
            if (bone) skinBones[bone->sceneObject().name()] = &bone->sceneObject();
    warnIfHandHasChildren("LeftHand", "leftHandLocation");
    warnIfHandHasChildren("RightHand", "rightHandLocation");
}

void PlayerEquipment::warnIfHandHasChildren(std::string_view category, const char* field) const {
    const int i = infoIndex(category);
    if (i < 0) return;
    const auto& location = slotInfo[static_cast<std::size_t>(i)].location;
    if (location && location->childCount() > 0)
        engine::Log::Warning(sceneObject().name() + " PlayerEquipment." + field +
                             " should have no children, otherwise they will be destroyed.");
}

int PlayerEquipment::infoIndex(std::string_view category) const {
    for (std::size_t i = 0; i < slotInfo.size(); ++i)
        if (slotInfo[i].requiredCategory == category) return static_cast<int>(i);
    return -1;
}

void PlayerEquipment::Update() {
    // The button counts only while the cursor is locked and off the interface, and more than one
    // touch blocks the use.
    if (!engine::Input::GetMouseButton(0) || engine::Input::cursorLockState() != engine::CursorLockMode::Locked ||
        Utils::IsCursorOverUserInterface() || engine::Input::touchCount() > 1)
        return;
    useRightHand();
}

void PlayerEquipment::useRightHand() {
    // A missing category gives -1, which ValidIndex has to reject before the slot is read.
    const int i = infoIndex("RightHand");
    // An empty hand holds nothing to use (its slot may still carry an old name).
    if (!ValidIndex(i) || slot(i).amount <= 0) return;
    auto* usable = dynamic_cast<UsableItem*>(ScriptableItem::Find(slot(i).item.name));
    if (!usable) return;
    const bool pressed = engine::Input::GetMouseButtonDown(0);
    // Update gets here on every frame the button is held; an item without keepUsingWhileButtonDown
    // acts only on the frame of the press.
    if (!usable->keepUsingWhileButtonDown && !pressed) return;
    const engine::Vector3 lookAt{};
    switch (usable->CanUse(*this, i, lookAt)) {
        case Usability::Empty:
            // Limited to the press itself, otherwise a held button would start the sound again on
            // every frame.
            if (pressed && audioSource && usable->emptySound) audioSource->PlayOneShot(usable->emptySound);
            break;
        case Usability::Usable:
            if (usable->CanUse(*this, i, lookAt) != Usability::Usable) {
                engine::Log::Warning("UseItem rejected for: " + sceneObject().name() + " item=" + usable->name() + "@" +
                                     engine::FloatToString(engine::Time::time()));
                break;
            }
            usable->Use(*this, i, lookAt);
            // Set after Use and before OnUsed, so OnUsed already sees the new cooldown end. At
            // time 10 with a cooldown of 0.5 it becomes 10.5.
            usageEndTime = engine::Time::timeAsDouble() + usable->cooldown;
            usable->OnUsed(*this, lookAt);
            break;
        default:
            break;
    }
}

void PlayerEquipment::OnDeath() { EmptySlots(slots); }

void PlayerEquipment::OnRespawn() {
    // Both sizes bound the loop because the two lists may differ in length; slots beyond slotInfo
    // keep their contents.
    for (std::size_t i = 0; i < slotInfo.size() && i < slots.size(); ++i) {
        const ScriptableItemAndAmount& def = slotInfo[i].defaultItem;
        if (def.item) {
            slots[i].item = Item(*def.item);
            slots[i].amount = def.amount;
        } else {
            // Zeroing the amount is enough to empty the slot; the old name may stay.
            slots[i].amount = 0;
        }
    }
}

void PlayerEquipment::trade(int inventoryIndex, int equipmentIndex, bool intoInventory) {
    if (!inventory || !inventory->ValidIndex(inventoryIndex) || !ValidIndex(equipmentIndex)) return;
    ItemSlot& carried = inventory->slot(inventoryIndex);
    ItemSlot& worn = slot(equipmentIndex);
    // The source slot is passed first, so the direction of the drop decides which stack is poured
    // into the other. If no merge happens and the inventory slot is filled, nothing moves.
    // Otherwise the swap takes the worn item off, even when the empty inventory slot was the one
    // dragged.
    const bool merged = intoInventory ? MergeSlots(worn, carried) : MergeSlots(carried, worn);
    // Only taking off: a worn item goes into an empty inventory slot; nothing is put on from it.
    if (!merged && carried.amount == 0) std::swap(carried, worn);
}

void PlayerEquipment::OnDragAndDrop_InventorySlot_EquipmentSlot(int inventoryIndex, int equipmentIndex) {
    trade(inventoryIndex, equipmentIndex, false);
}

void PlayerEquipment::OnDragAndDrop_EquipmentSlot_InventorySlot(int equipmentIndex, int inventoryIndex) {
    trade(inventoryIndex, equipmentIndex, true);
}

// Stricter than ReplaceAllBones: a null bone fails the test here, while the replacement leaves it
// in place.
bool PlayerEquipment::CanReplaceAllBones(const engine::SkinnedMeshRenderer& skin) const {
    for (engine::Transform* bone : skin.bones())
        if (!bone || !skinBones.contains(bone->sceneObject().name())) return false;
    return true;
}

void PlayerEquipment::ReplaceAllBones(engine::SkinnedMeshRenderer& skin) const {
    // Works on a copy and keeps every position, because a skinned mesh's weights refer to bones by
    // index; dropping an entry would shift the ones after it.
    std::vector<engine::Transform*> bones = skin.bones();
    for (auto& bone : bones) {
        if (!bone) continue;
        auto it = skinBones.find(bone->sceneObject().name());
        if (it != skinBones.end() && it->second) bone = &it->second->transform();
        else
            engine::Log::Warning(skin.sceneObject().name() + " bone " + bone->sceneObject().name() +
                                 " not found in original player bones. Make sure to check CanReplaceAllBones before.");
    }
    skin.setBones(bones);
}

// ReplaceAllBones does not call this, so rebinding is a separate step for the caller.
void PlayerEquipment::RebindAnimators() {
    for (auto* animator : sceneObject().GetComponentsInChildren<engine::Animator>(true)) animator->Rebind();
}

}  // namespace game
