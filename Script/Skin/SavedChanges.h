#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace game {

// Preference writes that must reach the disk together or not at all (a purchase: the money and what
// it bought). Each write remembers the value it replaced; Commit saves the store once and, when that
// fails, puts every replaced value back (so no later save writes half of it) and answers false.
class SavedChanges {
public:
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    // Adds a signed change to the coin or gem balance through the save-key layer (which raises the
    // balance event).
    void AddCoins(int delta);
    void AddGems(int delta);
    // Saves; on failure restores what was replaced (raising the balance events again) and logs `what`.
    bool Commit(const std::string& what);

private:
    using Value = std::variant<int, std::string>;
    struct Before {
        std::string key;
        std::optional<Value> value;  // nullopt: the key was absent
    };
    void remember(const std::string& key, bool isString);
    std::vector<Before> before_;
    bool coins_ = false, gems_ = false;
};

}  // namespace game
