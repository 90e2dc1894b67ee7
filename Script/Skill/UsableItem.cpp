/*
 * Reads the settings shared by usable items from JSON on top of the base item's, and fills the
 * cooldown into the tooltip.
 */
#include "Script/Skill/UsableItem.h"

#include <nlohmann/json.hpp>

#include "Script/Skill/ScriptableSkill.h"
#include "engine/util/JsonFields.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"

namespace game {
namespace {
// An empty path means no sound and is silent; a path that cannot be loaded logs a warning and also
// gives no clip.
engine::Ref<engine::AudioClip> clip(const engine::JsonFields& fields, std::string_view key) {
    const std::string path = fields.String(key);
    if (path.empty()) return {};
    auto* c = engine::Resources::Load<engine::AudioClip>(path);
    if (!c) engine::Log::Warning("UsableItem: no audio clip \"" + path + "\"");
    return c;
}
}  // namespace

std::string UsableItem::ToolTip() const {
    std::string tip = ScriptableItem::ToolTip();
    ReplaceAll(tip, "{COOLDOWN}", engine::FloatToString(cooldown));
    return tip;
}

void UsableItem::FromJson(const nlohmann::json& j) {
    ScriptableItem::FromJson(j);
    const engine::JsonFields fields(j);
    // The current value is passed as the default, so a missing key leaves it unchanged.
    keepUsingWhileButtonDown = fields.Bool("keepUsingWhileButtonDown", keepUsingWhileButtonDown);
    // Clips have no such default: an empty path replaces a clip set earlier with none.
    successfulUseSound = clip(fields, "successfulUseSound");
    failedUseSound = clip(fields, "failedUseSound");
    emptySound = clip(fields, "emptySound");
    cooldown = fields.Float("cooldown", cooldown, 0);
    shoulderLookAtWhileHolding = fields.Bool("shoulderLookAtWhileHolding", shoulderLookAtWhileHolding);
}

}  // namespace game
