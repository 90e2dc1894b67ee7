#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace animal {

// The id of the stat that is an animal's health: its death when it runs out, the bars that show it.
inline constexpr char kHealthStat[] = "Health";

// One named value of an animal (its "Health" above all) with a maximum and an on/off switch.
// A switched-off stat keeps its value and refuses changes. Owned by its Stats component; others hold
// it through engine::Ref.
class Stat : public engine::Object {
public:
    Stat(std::string id, float value, float maxValue) : engine::Object(id), ID(std::move(id)), value_(value), max_(maxValue) {}

    std::string ID;
    // Raised with the new value after every change of the value.
    engine::Event<float> OnValueChange;
    // Raised once when the value reaches 0 from above.
    engine::Event<> OnStatEmpty;

    float Value() const { return value_; }
    // Sets the value clamped to 0..maximum; nothing while the stat is off or when it does not change.
    void SetValue(float value);
    // Adds a (negative or positive) amount through SetValue.
    void Modify(float amount) { SetValue(value_ + amount); }
    float MaxValue() const { return max_; }
    // Sets the maximum (at least 0); a value above it is lowered to it.
    void SetMaxValue(float maxValue);
    // Sets the value to the maximum.
    void Reset() { SetValue(max_); }

    bool Active() const { return active_; }
    void SetActive(bool active) { active_ = active; }

private:
    float value_ = 100;
    float max_ = 100;
    bool active_ = true;
};

// The stat collection of an animal.
class Stats : public engine::Behaviour {
public:
    std::vector<std::unique_ptr<Stat>> stats;

    // Adds a stat (full, switched on) and returns it; an existing stat of that id is returned as is.
    Stat& AddStat(std::string id, float maxValue);
    // Returns the stat with this id, or nullptr.
    Stat* Stat_Get(std::string_view id);
};

}  // namespace animal
