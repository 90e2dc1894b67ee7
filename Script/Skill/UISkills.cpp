/*
 * Redraws the skill rows from the player's PlayerSkills on each Update, keeping no skill state of
 * its own. Update first matches the number of rows to the number of skills, then showRow fills row
 * i from skill i. The same index goes into the click handlers, which call back into PlayerSkills
 * to cast or upgrade, and a later redraw picks up the result.
 */
#include "Script/Skill/UISkills.h"

#include <string>

#include "Script/Skill/PassiveSkill.h"
#include "Script/Skill/Player.h"
#include "Script/Skill/PlayerSkills.h"
#include "Script/Skill/ScriptableSkill.h"
#include "Script/Skill/SkillSlotWidgets.h"
#include "Script/Skill/UISkillSlot.h"
#include "Script/Skill/UIUtils.h"
#include "packages/loc/Localization.h"

namespace game {
namespace slot = skill_slot;

void UISkills::Update() {
    engine::SceneObject* player = Player::player.get();
    if (!player || !slotPrefab || !content) return;
    auto* skills = player->GetComponent<PlayerSkills>();
    if (!skills) return;
    const int count = static_cast<int>(skills->skills.size());
    // Must run before the loop, which pairs child i with skill i.
    UIUtils::BalancePrefabs(*slotPrefab, count, *content);
    for (int i = 0; i < count && i < content->childCount(); ++i)
        if (auto* view = content->child(i).GetComponent<UISkillSlot>()) showRow(*view, *skills, i);
}

void UISkills::showRow(UISkillSlot& view, PlayerSkills& skills, int index) {
    const Skill& skill = skills.skills[static_cast<std::size_t>(index)];
    const int level = skill.level;
    const bool passive = dynamic_cast<const PassiveSkill*>(&skill.data()) != nullptr;
    if (view.dragAndDropable) {
        view.dragAndDropable->sceneObject().setName(std::to_string(index));
        view.dragAndDropable->dragable = level > 0 && !passive;
    }
    slot::SetInteractable(view.button, level > 0 && !passive && skill.CanCast(skills.sceneObject()));
    // The handlers outlive this call, so they hold a Ref and test it on each click instead of
    // keeping the plain reference.
    engine::Ref<PlayerSkills> owner(skills);
    slot::SetClick(view.button, [owner, index] {
        if (owner) owner->StartCast(index);
    });
    if (view.image) {
        // Nothing here sets another tint, so at level 0 the image keeps whatever colour it already
        // has.
        if (level > 0) view.image->color = engine::Color::white();
        view.image->setSprite(skill.image());
    }
    // The same "Lv. N" the tooltip uses; a skill not learned yet says so instead of "Lv. 0" (each text
    // brings its own separator: Chinese needs none before its full-width bracket).
    const std::string levelText =
        level > 0 ? loc::Localization::ApplyParameters(loc::Localization::Translate("Skills_Level", " Lv. {[LEVEL]}"),
                                                       {{"LEVEL", std::to_string(level)}})
                  : loc::Localization::Translate("Skills_NotLearned", " (not learned)");
    slot::SetText(view.nameText, skill.data().DisplayName() + levelText);
    slot::SetText(view.descriptionText, skill.ToolTip(false));
    // One button serves both steps: with a maximum of 3, level 0 offers Learn, levels 1 and 2
    // offer Upgrade, and level 3 hides it.
    slot::Show(view.upgradeButton, level < skill.maxLevel() && skills.CanUpgrade(skill));
    if (view.upgradeButton)
        if (auto* label = view.upgradeButton->sceneObject().GetComponentInChildren<engine::Text>(true))
            label->text = level > 0 ? loc::Localization::Translate("Skills_Upgrade", "Upgrade")
                                    : loc::Localization::Translate("Skills_Learn", "Learn");
    slot::SetClick(view.upgradeButton, [owner, index] {
        if (owner) owner->Upgrade(index);
    });
    // Despite its name, this overlay is shown while the skill is not learned.
    slot::Show(view.unlockedOverlay, level <= 0);
    const float remaining = skill.CooldownRemaining();
    slot::Show(view.cooldownOverlay, level > 0 && remaining > 0);
    slot::SetText(view.cooldownText, slot::CooldownText(skill));
    slot::SetFill(view.cooldownCircle, slot::CooldownShare(skill));
}

}  // namespace game
