#pragma once
#include <map>
#include <string>
#include <vector>

#include "Script/Skill/Equipment.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Renderer.h"

namespace game {

// The player's worn items: one slot per place of slotInfo, items taken off into empty inventory slots
// by drag and drop, emptied on death and dressed in the default items on respawn. While the primary
// button is held over the game (cursor locked), the usable item in the right hand is used. It also
// records the bones of its skinned meshes so that another skin can be bound to them.
class PlayerEquipment : public Equipment {
public:
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<EquipmentInfo> slotInfo = {{"LeftHand", {}, {}}, {"Head", {}, {}},      {"Chest", {}, {}},
                                           {"Ammo", {}, {}},     {"RightHand", {}, {}}, {"Legs", {}, {}},
                                           {"Feet", {}, {}}};
    // Game time until which the last used item cools down (for the usable kinds' CanUse).
    double usageEndTime = 0;
    // The bones of the skinned meshes below, by name.
    std::map<std::string, engine::Ref<engine::SceneObject>, std::less<>> skinBones;

    void OnDeath();
    void OnRespawn();

    // Drag and drop receivers: [inventory slot, equipment slot] and [equipment slot, inventory slot].
    void OnDragAndDrop_InventorySlot_EquipmentSlot(int inventoryIndex, int equipmentIndex);
    void OnDragAndDrop_EquipmentSlot_InventorySlot(int equipmentIndex, int inventoryIndex);

    // True when every bone of `skin` has a recorded bone of the same name.
    bool CanReplaceAllBones(const engine::SkinnedMeshRenderer& skin) const;
    // Binds `skin` to the recorded bones by name (a bone not found keeps the skin's own, logged).
    void ReplaceAllBones(engine::SkinnedMeshRenderer& skin) const;
    // Rebinds every animator below.
    void RebindAnimators();

    void Awake() override;
    void Update() override;

private:
    // Index of the first slot info of `category`, -1 when none.
    int infoIndex(std::string_view category) const;
    void warnIfHandHasChildren(std::string_view category, const char* field) const;
    // Exchanges or merges an inventory slot and an equipment slot (the drop's target named by `intoInventory`).
    void trade(int inventoryIndex, int equipmentIndex, bool intoInventory);
    void useRightHand();
};

}  // namespace game
