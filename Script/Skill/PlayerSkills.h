#pragma once
#include <string_view>

#include "Script/Skill/Skills.h"

namespace game {

class Player;

// The player's skills: casts aim along the animal's forward direction, levels are learned by upgrades
// (saved after each), and the list starts from the saved levels.
class PlayerSkills : public Skills {
public:
    // Carried; not read.
    engine::Ref<Player> playerCreature;

    engine::Vector3 GetLookAt() const override;
    // Any skill with this name learned (level above 0).
    bool HasLearned(std::string_view name) const;
    // Any skill with this name at `level` or above.
    bool HasLearnedWithLevel(std::string_view name, int level) const;
    // True when the skill is below its maximum level, the saved player level reaches its next level's
    // requirement, and its predecessor (if any) is learned to the predecessor level.
    bool CanUpgrade(const Skill& skill) const;
    // Raises skill `skillIndex` one level when it can be upgraded: plays the click, saves every skill,
    // reports the upgrade and asks the HUD to refresh its skill list. Returns whether it did.
    bool Upgrade(int skillIndex);

    void Awake() override;

private:
    void restoreSavedLevels();
};

}  // namespace game
