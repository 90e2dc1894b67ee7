#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace game {

struct ItemSlot;
class PlayerInventory;
class PlayerSkills;
class UISkillbarSlot;
struct SkillbarEntry;

// The on-screen skill bar: one button per slot of the player's skill bar, refreshed every frame. A slot
// names a skill (cast on its hot key or a click), an inventory item (used the same way) or an
// equipment item (shown only); a name that is none of these is cleared.
class UISkillbar : public engine::Behaviour {
public:
    // The bar view that takes the bar's hot keys while it is enabled (the keys component stands down).
    static inline engine::Ref<UISkillbar> main;

    // Shown while a player exists.
    engine::Ref<engine::SceneObject> panel;
    // The slot template (dormant instance carrying a UISkillbarSlot).
    engine::Ref<engine::SceneObject> slotPrefab;
    // Parent of the slot copies.
    engine::Ref<engine::SceneObject> content;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    // Shows the player's panel; returns the player object, or nullptr.
    engine::SceneObject* showPanel();
    void showSkill(UISkillbarSlot& view, const SkillbarEntry& entry, PlayerSkills& skills, int index);
    void showItem(UISkillbarSlot& view, const SkillbarEntry& entry, const ItemSlot& item,
                  PlayerInventory* usableFrom, int index);
    void showNothing(UISkillbarSlot& view, SkillbarEntry& entry);
};

}  // namespace game
