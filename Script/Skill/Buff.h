#pragma once
#include <string>

namespace game {

class BuffSkill;

// A running timed buff, kept in the skill component's buff list and found by its name.
struct Buff {
    // The name of the buff skill that made it.
    std::string name;
    // The skill level it was cast at.
    int level = 0;
    // Game time in seconds at which it expires.
    float buffTimeEnd = 0;

    Buff() = default;
    // A buff of `data` at `level`, ending its buff time at that level from now.
    Buff(const BuffSkill& data, int level);
};

}  // namespace game
