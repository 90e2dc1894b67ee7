#pragma once
#include <string>

#include "Script/Skill/ScriptableItem.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

namespace game {

class PlayerInventory;
class PlayerEquipment;

// Whether an item can be used now.
enum class Usability { Usable = 0, Cooldown = 1, Empty = 2, Never = 3 };

// An item kind that can be used from an inventory slot or from the hand of the equipment. The game
// has no concrete kind yet; a kind says when it can be used and what a use does.
class UsableItem : public ScriptableItem {
public:
    // Keep using it every frame while the button is held (else once per press).
    bool keepUsingWhileButtonDown = false;
    engine::Ref<engine::AudioClip> successfulUseSound;
    engine::Ref<engine::AudioClip> failedUseSound;
    engine::Ref<engine::AudioClip> emptySound;
    // Seconds after a use from the equipment before it can be used again.
    float cooldown = 0;
    bool shoulderLookAtWhileHolding = false;

    // The base tooltip with "{COOLDOWN}" filled.
    std::string ToolTip() const override;
    virtual Usability CanUse(PlayerInventory& inventory, int inventoryIndex) const = 0;
    virtual Usability CanUse(PlayerEquipment& equipment, int equipmentIndex, engine::Vector3 lookAt) const = 0;
    virtual void Use(PlayerInventory& inventory, int inventoryIndex) = 0;
    virtual void Use(PlayerEquipment& equipment, int equipmentIndex, engine::Vector3 lookAt) = 0;
    // After a use; nothing by default.
    virtual void OnUsed(PlayerInventory&) {}
    virtual void OnUsed(PlayerEquipment&, engine::Vector3) {}

    void FromJson(const nlohmann::json& j) override;
};

}  // namespace game
