/*
 * Hands back a fresh copy of the key, which outlives the view passed in.
 */
#include "Script/Skill/XLocalization.h"

#include "engine/util/Log.h"

namespace game {

std::string XLocalization::Get(const engine::Object*, std::string_view key) {
    engine::Log::Warning("[Localization] Localization hasn't been loaded yet.");
    return std::string(key);
}

}  // namespace game
