/*
 * Fills the bar's slots by position from the skill list, and stores their references in the
 * preferences under keys that begin with the object's name.
 */
#include "Script/Skill/Skillbar.h"

#include <algorithm>

#include "Script/Skill/PlayerSkills.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"

namespace game {

void Skillbar::LoadSkillbar() {
    if (!skills) {
        engine::Log::Error("Skillbar: " + sceneObject().name() + " has no skills to show");
        return;
    }
    // With 8 skills and 6 slots n is 6 and the last two skills get no slot; with 4 skills the last
    // two slots keep their reference.
    const std::size_t n = std::min<std::size_t>(skills->skills.size(), slots.size());
    for (std::size_t i = 0; i < n; ++i) slots[i].reference = skills->skills[i].name;
}

void Skillbar::SaveSkillbar() const {
    auto& prefs = engine::Runtime::Current().prefs();
    for (std::size_t i = 0; i < slots.size(); ++i)
        prefs.SetString(sceneObject().name() + SavedSlotInfix + std::to_string(i), slots[i].reference);
    prefs.Save();
}

}  // namespace game
