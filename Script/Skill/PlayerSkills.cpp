/*
 * Restores saved skill levels into the player's list when the object wakes, answers questions
 * about learned levels, and raises one level at a time. Saved records are matched to list entries
 * by skill name, not by stored position, so the list must already be filled when they are read. An
 * upgrade is tested against the skill's data, the saved player level and the other skills in the
 * list, then written back to the list and saved.
 */
#include "Script/Skill/PlayerSkills.h"

#include <set>

#include "Script/Analytics/AnalyticsManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/AudioManager.h"
#include "Script/Skill/ScriptableSkill.h"
#include "Script/Skill/SkillRecord.h"
#include "Script/UI/GameSceneUI.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"

namespace game {

// The base call comes first because restoring only changes entries already in the list; with an
// empty list every record would be dropped as unmatched.
void PlayerSkills::Awake() {
    Skills::Awake();
    restoreSavedLevels();
}

void PlayerSkills::restoreSavedLevels() {
    auto& prefs = engine::Runtime::Current().prefs();
    std::set<std::string, std::less<>> restored;
    // The scan ends at the first missing key, not at a fixed count: with keys for 0, 1 and 3
    // present, record 3 is never reached. A key holding empty text does not end it.
    for (int i = 0;; ++i) {
        const std::string key = PlayerPrefsKey::SkillRecordKey(i);
        if (!prefs.HasKey(key)) break;
        const std::string text = prefs.GetString(key, "");
        if (text.empty()) continue;  // an unlearned skill
        const std::optional<Skill> record = SkillRecord::Parse(text);
        if (!record) {
            engine::Log::Error("PlayerSkills: saved skill \"" + key + "\" is not a skill record (\"" + text + "\"); ignored");
            continue;
        }
        const ScriptableSkill* data = ScriptableSkill::Find(record->name);
        if (!data) {
            engine::Log::Error("PlayerSkills: saved skill \"" + key + "\" names no known skill \"" + record->name +
                               "\"; ignored");
            continue;
        }
        // With maxLevel 3, saved levels 0 to 3 pass; a 4 is logged and the entry keeps the level
        // it already had.
        if (record->level < 0 || record->level > data->maxLevel) {
            engine::Log::Error("PlayerSkills: saved skill \"" + key + "\" holds level " + std::to_string(record->level) +
                               " outside 0.." + std::to_string(data->maxLevel) + "; ignored");
            continue;
        }
        // The first usable record of a name wins, and a later duplicate is skipped without a log.
        // The name is inserted only when the index is valid.
        const int index = GetSkillIndexByName(record->name);
        // Another animal's skill: kept in the store for that animal (SaveSkills carries it over).
        if (index < 0 || !restored.insert(record->name).second) continue;
        // Times start ready: saved end times belong to an earlier run's clock.
        skills[static_cast<std::size_t>(index)].level = record->level;
    }
}

engine::Vector3 PlayerSkills::GetLookAt() const { return transform().forward(); }

bool PlayerSkills::HasLearned(std::string_view name) const {
    for (const auto& s : skills)
        if (s.name == name && s.level > 0) return true;
    return false;
}

// A `level` of 0 or below also matches an unlearned skill, while a name not in the list gives
// false.
bool PlayerSkills::HasLearnedWithLevel(std::string_view name, int level) const {
    for (const auto& s : skills)
        if (s.name == name && s.level >= level) return true;
    return false;
}

bool PlayerSkills::CanUpgrade(const Skill& skill) const {
    const ScriptableSkill& data = skill.data();
    return skill.level < data.maxLevel && PlayerPrefsKey::PlayerLevel() >= skill.upgradeRequiredLevel() &&
           (data.predecessor.empty() || HasLearnedWithLevel(data.predecessor, data.predecessorLevel));
}

// The sound, analytics and HUD objects are each optional, so an upgrade succeeds and is saved
// without them. An index outside the list is logged; a refused upgrade returns false silently.
bool PlayerSkills::Upgrade(int skillIndex) {
    if (skillIndex < 0 || skillIndex >= static_cast<int>(skills.size())) {
        engine::Log::Error("PlayerSkills: " + sceneObject().name() + " has no skill " + std::to_string(skillIndex));
        return false;
    }
    Skill skill = skills[static_cast<std::size_t>(skillIndex)];
    if (!CanUpgrade(skill)) return false;
    skill.level += 1;
    // The raised copy must be back in the list before SaveSkills, which is handed this object.
    skills[static_cast<std::size_t>(skillIndex)] = skill;
    if (AudioManager::main) AudioManager::main->PlaySound("ClickButton");
    PlayerPrefsKey::SaveSkills(*this);
    if (AnalyticsManager::Instance)
        AnalyticsManager::Instance->TrackEventDesign("skill:upgradeSkill:" + skill.name, skill.level);
    if (GameSceneUI::Instance) GameSceneUI::Instance->UpdateScripts("UISkillList");
    return true;
}

}  // namespace game
