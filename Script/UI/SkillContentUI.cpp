/*
 * Draws the skill cards of the current player and lets a card upgrade its skill. findPlayer has to
 * succeed first, as it caches the player and the skill component that the cards are read from.
 * UpdateSkill then passes each card to fillCard. A click on an upgrade button raises the skill and
 * runs UpdateSkill again, so all cards are redrawn and not just the clicked one.
 */
#include "Script/UI/SkillContentUI.h"

#include <sstream>

#include "Script/Skill/Player.h"
#include "Script/Skill/PlayerSkills.h"
#include "Script/Skill/ScriptableSkill.h"
#include "Script/Skill/SkillSlotWidgets.h"
#include "Script/Skill/Skillbar.h"
#include "Script/Skill/UISkillPanelSlot.h"
#include "packages/loc/Localization.h"
#include "packages/loc/LocalizeParams.h"

namespace game {
namespace slot = skill_slot;

std::string SkillContentUI::TipsText(const std::string& toolTip) {
    std::istringstream lines(toolTip);
    std::string line, out;
    // Lines count from 1 and the first two are dropped, so a tooltip with the lines A, B and C
    // gives just C; two lines or fewer give an empty text.
    for (int n = 1; std::getline(lines, line); ++n)
        if (n >= 3) out += line + "\n";
    static constexpr std::pair<const char*, const char*> kTerms[] = {{"Damage", "Skills_Damage"},
                                                                     {"Cooldown", "Skills_Cooldown"},
                                                                     {"Effect duration", "Skills_EffectDuration"},
                                                                     {"Speed Boost", "Skills_SpeedBoost"}};
    for (auto [word, term] : kTerms) {
        std::string translated;
        if (loc::Localization::GetTranslation(term, translated) && !translated.empty()) ReplaceAll(out, word, translated);
    }
    return out;
}

bool SkillContentUI::findPlayer() {
    if (!player) player = Player::player;
    slot::Show(panel, static_cast<bool>(player));
    if (!player) return false;
    if (!skillbar) skillbar = player->GetComponent<Skillbar>();
    if (!skills) skills = player->GetComponent<PlayerSkills>();
    return true;
}

void SkillContentUI::Start() {
    findPlayer();
    UpdateSkill();
}

void SkillContentUI::OnEnable() {
    // A page that has its player is refreshed by its own upgrades only.
    if (player) return;
    if (findPlayer()) UpdateSkill();
}

void SkillContentUI::UpdateSkill() {
    if (!player || !skills) return;
    for (auto& card : skillPanelSlots)
        if (card) fillCard(*card);
}

void SkillContentUI::fillCard(UISkillPanelSlot& card) {
    const int index = card.skillIndex;
    // A card whose index has no skill keeps the look it had; with 4 skills the valid indices are 0
    // to 3.
    if (index < 0 || index >= static_cast<int>(skills->skills.size())) return;
    const Skill& skill = skills->skills[static_cast<std::size_t>(index)];
    const int level = skill.level;
    if (card.image) card.image->setSprite(skill.image());
    const bool upgradable = skills->CanUpgrade(skill);
    const int required = skill.upgradeRequiredLevel();
    // The card has three exclusive states. Level 0 without a possible upgrade shows the overlay,
    // level 1 or more without one shows the level condition, and a possible upgrade shows the
    // button and neither of the others.
    slot::Show(card.unlernedOverlay, level <= 0 && !upgradable);
    slot::SetText(card.unlernedCondition, std::to_string(required));
    if (card.upgradeConditionText) {
        card.upgradeConditionText->sceneObject().SetActive(level >= 1 && !upgradable);
        card.upgradeConditionText->sceneObject().GetOrAddComponent<loc::LocalizeParams>().SetParameterValue(
            "Level", std::to_string(required));
    }
    slot::Show(card.upgradeButton, upgradable);
    if (upgradable) {
        // The card upgrades the skill it shows.
        engine::Ref<SkillContentUI> self(*this);
        // The click keeps the index and not the Skill reference, which points into the skills
        // vector and would not survive a reallocation.
        slot::SetClick(card.upgradeButton, [self, index] {
            if (!self || !self->skills) return;
            self->skills->Upgrade(index);
            self->UpdateSkill();
        });
    }
    if (card.amountSlider) {
        // The maximum goes first, so the level is set against this skill's range and not the one
        // left from before.
        card.amountSlider->setMaxValue(static_cast<float>(skill.maxLevel()));
        card.amountSlider->SetValueWithoutNotify(static_cast<float>(level));
    }
    slot::SetText(card.amountText, std::to_string(level) + "/" + std::to_string(skill.maxLevel()));
    slot::SetText(card.tipsText, TipsText(skill.ToolTip(false)));
}

}  // namespace game
