#include "Script/Items/SavedValue.h"

#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/util/NumberText.h"
#include "engine/util/PreferenceStore.h"

namespace game {

std::optional<std::string> StoredNumberText(std::string_view key) {
    auto& prefs = engine::Runtime::Current().prefs();
    if (!prefs.HasKey(key)) return std::nullopt;
    // A getter of the wrong type gives its default, so two unlikely defaults tell the types apart.
    const int i = prefs.GetInt(key, INT_MIN);
    if (i != INT_MIN || prefs.GetInt(key, INT_MAX) != INT_MAX) return std::to_string(i);
    const float f = prefs.GetFloat(key, std::numeric_limits<float>::quiet_NaN());
    if (!std::isnan(f)) return engine::FloatToString(f);
    return std::nullopt;
}

}  // namespace game
