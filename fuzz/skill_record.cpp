// The saved skill record's reader ("name_level_castEnd_cooldownEnd"): any text is read or refused
// without a crash, and a record the game writes from what it read reads back the same.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "FuzzSupport.h"
#include "Script/Skill/SkillRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto skill = game::SkillRecord::Parse(text);
    if (!skill) return 0;
    if (!std::isfinite(skill->castTimeEnd) || !std::isfinite(skill->cooldownEnd)) fuzz::Fail("a read end time is not finite");
    // Written at a time before every end time, so that none is raised.
    const std::string written = game::SkillRecord::Format(*skill, -std::numeric_limits<float>::infinity());
    if (skill->level <= 0) return 0;  // an unlearned skill saves as the empty string
    const auto back = game::SkillRecord::Parse(written);
    if (!back) fuzz::Fail("a written record does not read back");
    if (back->name != skill->name || back->level != skill->level || back->castTimeEnd != skill->castTimeEnd ||
        back->cooldownEnd != skill->cooldownEnd)
        fuzz::Fail("a written record reads back different");
    return 0;
}
