/*
 * Holds what the skill kinds share: lookup by name, tooltip text, the default cast hooks, helpers
 * for Apply and the reading of common fields. RegisterSkillAssetTypes ties type names to the
 * concrete classes, FromJson fills an asset, and Find or Get then reaches it through one
 * dictionary keyed by name. Subclasses add their own effect in Apply and lean on RequireTemplate
 * and CasterAlive to stop early when a template or a living caster is lacking.
 */
#include "Script/Skill/ScriptableSkill.h"

#include "Script/Analytics/AnalyticsManager.h"
#include "Script/Skill/AssetDictionary.h"
#include "Script/Skill/DoubleClawSkill.h"
#include "Script/Skill/FrozenSkill.h"
#include "Script/Skill/IceArrowsSkill.h"
#include "Script/Skill/JetSkill.h"
#include "Script/Skill/PassiveSkill.h"
#include "Script/Skill/Player.h"
#include "Script/Skill/ProjectileSkill.h"
#include "Script/Skill/SelfBuffSkill.h"
#include "Script/Skill/ShieldSkill.h"
#include "Script/Skill/SprintSkill.h"
#include "Script/Skill/TeleportSkill.h"
#include "Script/Skill/Utils.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/util/JsonFields.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"
#include "packages/loc/Localization.h"

namespace game {

// Edits `text` in place. Neither `from` nor `to` may view into `text` itself, since each
// replacement can move or overwrite its characters.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // An empty pattern matches at every position, so the loop below would never reach its end.
    if (from.empty()) return;
    // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
    // again: "a" to "aa" turns "aba" into "aabaa" and stops.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

const std::map<std::string, ScriptableSkill*, std::less<>>& ScriptableSkill::dict() {
    return AssetDictionary<ScriptableSkill>::Get(ResourceFolder, [](const std::string& name) {
        engine::Log::Error("Resources folder contains multiple ScriptableSkills with the name " + name +
                           ". If you are using subfolders like 'Warrior/NormalAttack' and 'Archer/NormalAttack', "
                           "then rename them to 'Warrior/(Warrior)NormalAttack' and "
                           "'Archer/(Archer)NormalAttack' instead.");
    });
}

ScriptableSkill* ScriptableSkill::Find(std::string_view name) {
    const auto& d = dict();
    // The map compares with std::less<>, so the string_view is looked up without building a
    // std::string. Using find also keeps an unknown name from being added, as operator[] would do.
    auto it = d.find(name);
    return it == d.end() ? nullptr : it->second;
}

// For callers that can't go on without the asset; where a missing one is acceptable, Find reports
// it as nullptr instead.
ScriptableSkill& ScriptableSkill::Get(std::string_view name) {
    if (auto* s = Find(name)) return *s;
    throw KeyNotFoundError("There is no ScriptableSkill with name=" + std::string(name) +
                           ". Make sure that all ScriptableSkills are in the Resources folder so they are loaded "
                           "properly.");
}

bool ScriptableSkill::CanCast(engine::SceneObject&, int) const { return true; }

void ScriptableSkill::OnCastStarted(engine::SceneObject& caster) const {
    auto* source = caster.GetComponent<engine::AudioSource>();
    if (source && castSound) source->PlayOneShot(castSound);
}

// An empty hook, so that a kind overrides it only when the end of its cast needs something extra.
void ScriptableSkill::OnCastFinished(engine::SceneObject&) const {}

std::string ScriptableSkill::ToolTip(int level, bool showRequirements) const {
    // The template is chosen before any placeholder is filled, so a translated text can use the
    // same placeholders as the stored one. The asset itself is not changed; the work is done on a
    // copy.
    std::string tip = loc::Localization::Translate("Skill_" + name() + "_Tip", toolTip);
    ReplaceAll(tip, "{NAME}", DisplayName());
    ReplaceAll(tip, "{LEVEL}", std::to_string(level));
    ReplaceAll(tip, "{CASTTIME}", Utils::PrettySeconds(castTime.Get(level)));
    ReplaceAll(tip, "{COOLDOWN}", Utils::PrettySeconds(cooldown.Get(level)));
    // Range and release time go in as bare numbers, so any unit has to stand in the template.
    ReplaceAll(tip, "{CASTRANGE}", engine::FloatToString(castRange.Get(level)));
    ReplaceAll(tip, "{RELEASETIME}", engine::FloatToString(releaseTime.Get(level)));
    ReplaceAll(tip, "{MANACOSTS}", std::to_string(manaCosts.Get(level)));
    // These lines are appended after the replacements, so braces in a translated label or a skill
    // name are shown as they are.
    if (showRequirements) {
        // The requirement lines show the base values whatever the level.
        using loc::Localization;
        tip += "\n<b><i>" + Localization::Translate("Skills_RequiredLevel", "Required Level:") + " " +
               std::to_string(requiredLevel.baseValue) + "</i></b>\n<b><i>" +
               Localization::Translate("Skills_RequiredExp", "Required Skill Exp.:") + " " +
               std::to_string(requiredSkillExperience.baseValue) + "</i></b>\n";
        if (!predecessor.empty()) {
            // Uses Find rather than Get, so a predecessor without an asset shows its raw name
            // instead of throwing. With predecessor "Sprint", predecessorLevel 2 and no
            // translations, the line reads "Required Skill: Sprint Lv. 2".
            const ScriptableSkill* first = Find(predecessor);
            tip += "<b><i>" + Localization::Translate("Skills_RequiredSkill", "Required Skill:") + " " +
                   (first ? first->DisplayName() : predecessor) + " Lv. " + std::to_string(predecessorLevel) +
                   " </i></b>\n";
        }
    }
    return tip;
}

std::string ScriptableSkill::DisplayName() const { return loc::Localization::Translate("Skill_" + name(), name()); }

const engine::ObjectTemplate* ScriptableSkill::RequireTemplate(const std::string& path, std::string_view what) const {
    // An empty path and a path that finds no template end the same way, with one warning and
    // nullptr. `what` brings its own separator: ": missing projectile" on a skill named "Bolt"
    // logs "Bolt: missing projectile".
    const engine::ObjectTemplate* t = path.empty() ? nullptr : engine::Templates::Find(path);
    if (!t) engine::Log::Warning(name() + std::string(what));
    return t;
}

bool ScriptableSkill::CasterAlive(const engine::SceneObject& caster) {
    // A caster without a Player component counts as not alive, so kinds that ask this first do
    // nothing for other objects.
    const auto* player = caster.GetComponent<Player>();
    return player && player->Health() > 0;
}

void ScriptableSkill::DesignEvent(std::string_view eventName) {
    TrackDesign(eventName);
}

// Each read hands over the current value as its fallback, so an absent key leaves the field alone.
// A kind with fields of its own calls its base's FromJson first and then reads them, as
// ProjectileSkill does.
void ScriptableSkill::FromJson(const nlohmann::json& j) {
    const engine::JsonFields fields(j);
    toolTip = fields.String("toolTip", toolTip);
    if (const std::string path = fields.String("image"); !path.empty()) {
        image = engine::Resources::Load<engine::Sprite>(path);
        if (!image) engine::Log::Warning("ScriptableSkill: no sprite \"" + path + "\"");
    }
    learnDefault = fields.Bool("learnDefault", learnDefault);
    showCastBar = fields.Bool("showCastBar", showCastBar);
    requiresWeapon = fields.Bool("requiresWeapon", requiresWeapon);
    predecessor = fields.String("predecessor", predecessor);
    predecessorLevel = fields.Int("predecessorLevel", predecessorLevel);
    requiredLevel = ReadLevelBased(fields, "requiredLevel", requiredLevel);
    requiredSkillExperience = ReadLevelBased(fields, "requiredSkillExperience", requiredSkillExperience);
    maxLevel = fields.Int("maxLevel", maxLevel, 0);
    manaCosts = ReadLevelBased(fields, "manaCosts", manaCosts);
    castTime = ReadLevelBased(fields, "castTime", castTime);
    cooldown = ReadLevelBased(fields, "cooldown", cooldown);
    castRange = ReadLevelBased(fields, "castRange", castRange);
    releaseTime = ReadLevelBased(fields, "releaseTime", releaseTime);
    // As with the image, an absent path keeps the current clip, while one that fails to load
    // clears it; the skill then casts silently.
    if (const std::string path = fields.String("castSound"); !path.empty()) {
        castSound = engine::Resources::Load<engine::AudioClip>(path);
        if (!castSound) engine::Log::Warning("ScriptableSkill: no audio clip \"" + path + "\"");
    }
}

// ScriptableSkill is not in the list because its Apply is pure virtual and it can't be created. A
// new kind needs its own entry here before assets can name it as their type.
void RegisterSkillAssetTypes() {
    engine::Resources::RegisterType<PassiveSkill>("PassiveSkill");
    engine::Resources::RegisterType<SelfBuffSkill>("SelfBuffSkill");
    engine::Resources::RegisterType<ShieldSkill>("ShieldSkill");
    engine::Resources::RegisterType<SprintSkill>("SprintSkill");
    engine::Resources::RegisterType<DoubleClawSkill>("DoubleClawSkill");
    engine::Resources::RegisterType<FrozenSkill>("FrozenSkill");
    engine::Resources::RegisterType<IceArrowsSkill>("IceArrowsSkill");
    engine::Resources::RegisterType<JetSkill>("JetSkill");
    engine::Resources::RegisterType<ProjectileSkill>("ProjectileSkill");
    engine::Resources::RegisterType<TeleportSkill>("TeleportSkill");
}

}  // namespace game
