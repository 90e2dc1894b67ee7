/*
 * Keeps an animal's named values between 0 and their maximum, tells listeners about changes, and
 * finds stats by a linear search over their ids.
 */
#include "packages/animal/Stats.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace animal {

void Stat::SetValue(float value) {
    // NaN fails every ordering comparison, so the clamp below cannot be relied on to stop it.
    if (!active_ || std::isnan(value)) return;
    const float clamped = std::clamp(value, 0.0f, max_);
    if (clamped == value_) return;
    const bool wasAbove = value_ > 0;
    value_ = clamped;
    OnValueChange.Invoke(value_);
    if (wasAbove && value_ <= 0) OnStatEmpty.Invoke();
}

void Stat::SetMaxValue(float maxValue) {
    if (std::isnan(maxValue)) return;
    max_ = std::max(0.0f, maxValue);
    if (value_ > max_) {
        value_ = max_;
        OnValueChange.Invoke(value_);
    }
}

Stat& Stats::AddStat(std::string id, float maxValue) {
    if (Stat* s = Stat_Get(id)) return *s;
    // Each Stat has its own allocation, so returned references survive growth of the vector.
    stats.push_back(std::make_unique<Stat>(std::move(id), maxValue, maxValue));
    return *stats.back();
}

Stat* Stats::Stat_Get(std::string_view id) {
    for (auto& s : stats)
        if (s->ID == id) return s.get();
    return nullptr;
}

}  // namespace animal
