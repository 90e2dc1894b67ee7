/*
 * Builds a row of slot views for the current player's skills and keeps them in step with the skill
 * records. ResetPlayerSkill does the one-time work (copies, key digits, icons) and starts the
 * timer; UpdateDate then rewrites what changes, from that timer or from the HUD event. Both rely
 * on the player, skills and skillbar references that the rebuild stores.
 */
#include "Script/Skill/UISkillList.h"

#include <algorithm>
#include <string>

#include "Script/Skill/Player.h"
#include "Script/Skill/PlayerSkills.h"
#include "Script/Skill/SkillSlotWidgets.h"
#include "Script/Skill/Skillbar.h"
#include "Script/Skill/UISkillbarSlot.h"
#include "Script/UI/GameSceneUI.h"
#include "engine/core/Runtime.h"
#include "engine/util/Log.h"

namespace game {
namespace slot = skill_slot;

void UISkillList::Start() {
    if (!GameSceneUI::Instance) return;
    engine::Ref<UISkillList> self(*this);
    hudListener_ = GameSceneUI::Instance->UISkillSet.AddListener(self, [self] { self->UpdateDate(); });
}

void UISkillList::OnDestroy() {
    // The HUD object may be gone before this one, so it is tested again; token 0 means nothing was
    // subscribed.
    if (hudListener_ && GameSceneUI::Instance) GameSceneUI::Instance->UISkillSet.RemoveListener(hudListener_);
    hudListener_ = 0;
}

void UISkillList::clearSlots() {
    // A reload builds the list again: the slots of the previous animal go first.
    for (auto& view : skillBarSlots)
        if (view) engine::Destroy(view->sceneObject());
    skillBarSlots.clear();
}

void UISkillList::ResetPlayerSkill() {
    // Stops the old timer first: without this each rebuild would add another repeating refresh.
    CancelInvoke(&UISkillList::UpdateDate);
    clearSlots();
    player = Player::player;
    slot::Show(panel, static_cast<bool>(player));
    if (!player || !Player::Instance || !Player::Instance->mSkill) return;
    skills = Player::Instance->mSkill;
    skillbar = skills->sceneObject().GetComponent<Skillbar>();
    if (!skillbar) {
        engine::Log::Error("UISkillList: " + skills->sceneObject().name() + " has no skill bar; the skill list stays empty");
        return;
    }
    // The shortest of the three lists sets the limit: 8 skills, 6 parents and 6 bar slots give 6
    // views.
    const std::size_t count = std::min({skills->skills.size(), skillListTrans.size(), skillbar->slots.size()});
    for (std::size_t i = 0; i < count && slotPrefab; ++i) {
        if (!skillListTrans[i]) continue;
        engine::SceneObject* copy = engine::Instantiate(*slotPrefab, skillListTrans[i].get());
        auto* view = copy ? copy->GetComponent<UISkillbarSlot>() : nullptr;
        if (!view) continue;
        view->skillIndex = static_cast<int>(i);
        view->ShowKey(skillbar->slots[i].hotKey);
        slot::SetImage(view->image, skills->skills[i].image(), engine::Color::white());
        skillBarSlots.emplace_back(view);
    }
    // The first timed refresh comes a second after the build.
    InvokeRepeating(&UISkillList::UpdateDate, 1, 1);
}

void UISkillList::UpdateDate() {
    if (!player || !skills || !skillbar) return;
    for (std::size_t i = 0; i < skillBarSlots.size() && i < skillbar->slots.size(); ++i)
        if (skillBarSlots[i]) refreshSlot(*skillBarSlots[i], static_cast<int>(i));
}

void UISkillList::refreshSlot(UISkillbarSlot& view, int slotIndex) {
    // Looks the skill up by the bar slot's name, so the row follows the bar's content; for a name
    // no skill has, the view keeps what it last showed.
    const int index = skills->GetSkillIndexByName(skillbar->slots[static_cast<std::size_t>(slotIndex)].reference);
    if (index < 0) return;
    const Skill& skill = skills->skills[static_cast<std::size_t>(index)];
    const int level = skill.level;
    slot::Show(view.unlernedOverlay, level <= 0);
    slot::Show(view.amountOverlay, level > 0);
    const bool upgradable = level < skill.maxLevel() && skills->CanUpgrade(skill);
    slot::Show(view.upgradeButton, upgradable);
    // Clicks arrive after this call has returned, so the handlers keep a Ref and an index and test
    // the Ref before use.
    engine::Ref<UISkillList> self(*this);
    // The upgrade's HUD push refreshes the list at once.
    slot::SetClick(view.upgradeButton, [self, index] {
        if (self && self->skills) self->skills->Upgrade(index);
    });
    // An unlearned skill needs none of the casting widgets below.
    if (level <= 0) return;
    slot::SetInteractable(view.button, skill.CanCast(*player));
    engine::Ref<PlayerSkills> owner = skills;
    slot::SetClick(view.button, [owner, index] {
        if (owner) owner->StartCast(index);
    });
    view.SetToolTip(true, skill.ToolTip(false));
    slot::Show(view.cooldownOverlay, skill.CooldownRemaining() > 0);
    slot::SetFill(view.cooldownCircle, slot::CooldownShare(skill));
    slot::SetText(view.amountText, std::to_string(level));
}

}  // namespace game
