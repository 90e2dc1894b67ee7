#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The value stored under key as text when it was stored as a number, nullopt when it is text or
// absent. A saved record of the item systems is text; a number in its place is damage to keep.
std::optional<std::string> StoredNumberText(std::string_view key);

}  // namespace game
