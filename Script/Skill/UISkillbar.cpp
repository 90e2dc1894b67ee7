/*
 * Redraws the player's skill bar every frame and handles its input in the same pass. Update
 * resolves each slot's stored name to a skill, an inventory item or an equipment item, and hands
 * the view to showSkill, showItem or showNothing. Hot keys are polled while a slot is drawn,
 * whereas clicks run later through handlers that are replaced on every pass.
 */
#include "Script/Skill/UISkillbar.h"

#include <string>

#include "Script/Skill/Player.h"
#include "Script/Skill/PlayerEquipment.h"
#include "Script/Skill/PlayerInventory.h"
#include "Script/Skill/PlayerSkills.h"
#include "Script/Skill/SkillSlotWidgets.h"
#include "Script/Skill/Skillbar.h"
#include "Script/Skill/UISkillbarSlot.h"
#include "Script/Skill/UIUtils.h"
#include "engine/input/Input.h"

namespace game {
namespace slot = skill_slot;

namespace {
// The slot's hot key went down this frame while no text field has the keyboard.
bool hotKeyPressed(const SkillbarEntry& entry) {
    // The text field test keeps a digit typed into an input from also triggering a slot.
    return engine::Input::GetKeyDown(entry.hotKey) && !UIUtils::AnyInputActive();
}
}  // namespace

void UISkillbar::OnEnable() { main = this; }

void UISkillbar::OnDisable() {
    // Clears the shared reference only if it still names this bar: when A is enabled, then B,
    // disabling A leaves B in place.
    if (main.get() == this) main.reset();
}

engine::SceneObject* UISkillbar::showPanel() {
    engine::SceneObject* player = Player::player.get();
    slot::Show(panel, player != nullptr);
    return player;
}

void UISkillbar::Start() {
    if (showPanel() && slotPrefab && content) UIUtils::BalancePrefabs(*slotPrefab, Skillbar::SlotCount, *content);
}

void UISkillbar::Update() {
    engine::SceneObject* player = showPanel();
    if (!player) return;
    auto* bar = player->GetComponent<Skillbar>();
    auto* skills = player->GetComponent<PlayerSkills>();
    auto* inventory = player->GetComponent<PlayerInventory>();
    auto* equipment = player->GetComponent<PlayerEquipment>();
    if (!bar || !slotPrefab || !content) return;
    UIUtils::BalancePrefabs(*slotPrefab, Skillbar::SlotCount, *content);
    for (int i = 0; i < Skillbar::SlotCount && i < content->childCount(); ++i) {
        auto* view = content->child(i).GetComponent<UISkillbarSlot>();
        if (!view) continue;
        // The drag code reads the slot index back from the object's name, so the name must stay
        // the plain decimal index.
        if (view->dragAndDropable) view->dragAndDropable->sceneObject().setName(std::to_string(i));
        SkillbarEntry& entry = bar->slots[static_cast<std::size_t>(i)];
        view->ShowKey(entry.hotKey);
        // A missing component counts as not found. The order of the tests below settles a name
        // found in several places: with skill -1, inventory 4 and equipment 0, the slot shows
        // inventory item 4.
        const int skillIndex = skills ? skills->GetSkillIndexByName(entry.reference) : -1;
        const int inventoryIndex = inventory ? inventory->GetItemIndexByName(entry.reference) : -1;
        const int equipmentIndex = equipment ? equipment->GetItemIndexByName(entry.reference) : -1;
        if (skillIndex >= 0) showSkill(*view, entry, *skills, skillIndex);
        else if (inventoryIndex >= 0)
            showItem(*view, entry, inventory->slot(inventoryIndex), inventory, inventoryIndex);
        else if (equipmentIndex >= 0)
            showItem(*view, entry, equipment->slot(equipmentIndex), nullptr, equipmentIndex);
        else showNothing(*view, entry);
    }
}

void UISkillbar::showSkill(UISkillbarSlot& view, const SkillbarEntry& entry, PlayerSkills& skills, int index) {
    const Skill& skill = skills.skills[static_cast<std::size_t>(index)];
    const bool can = skill.CanCast(skills.sceneObject());
    if (can && hotKeyPressed(entry)) skills.StartCast(index);
    // Skills::StartCast leaves the readiness test to its callers and the click handler makes none,
    // so this state is what holds back a click on a skill that is not ready.
    slot::SetInteractable(view.button, can);
    engine::Ref<PlayerSkills> owner(skills);
    slot::SetClick(view.button, [owner, index] {
        if (owner) owner->StartCast(index);
    });
    // The cast may have started above: read the record again.
    const Skill& now = skills.skills[static_cast<std::size_t>(index)];
    view.SetToolTip(true, now.ToolTip(false));
    if (view.dragAndDropable) view.dragAndDropable->dragable = true;
    slot::SetImage(view.image, now.image(), engine::Color::white());
    slot::Show(view.cooldownOverlay, now.CooldownRemaining() > 0);
    slot::SetText(view.cooldownText, slot::CooldownText(now));
    slot::SetFill(view.cooldownCircle, slot::CooldownShare(now));
    // The view may have shown an item stack a frame earlier, so its amount is hidden here.
    slot::Show(view.amountOverlay, false);
}

void UISkillbar::showItem(UISkillbarSlot& view, const SkillbarEntry& entry, const ItemSlot& item,
                          PlayerInventory* usableFrom, int index) {
    // A null usableFrom marks a worn item: its hot key is not polled, and the click action left by
    // an earlier occupant of the slot is removed.
    if (usableFrom) {
        if (hotKeyPressed(entry)) usableFrom->UseItem(index);
        engine::Ref<PlayerInventory> owner(*usableFrom);
        slot::SetClick(view.button, [owner, index] {
            if (owner) owner->UseItem(index);
        });
    } else {
        slot::SetClick(view.button, nullptr);
    }
    view.ShowItem(item);
}

void UISkillbar::showNothing(UISkillbarSlot& view, SkillbarEntry& entry) {
    // This empties the player's Skillbar entry itself, not just the view, so the name does not
    // return by itself if the item is obtained again later; the hot key stays assigned.
    entry.reference.clear();
    view.ShowEmpty();
}

}  // namespace game
