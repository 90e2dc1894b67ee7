#pragma once
#include <string>
#include <string_view>

namespace engine {
class Object;
}

namespace game {

// The skill screens' own text table. Nothing fills it, so every lookup answers with its key.
class XLocalization {
public:
    // Returns the text of `key` for `context` (the asking object, for the log); the table being empty,
    // logs that it is not loaded and returns the key.
    static std::string Get(const engine::Object* context, std::string_view key);
};

}  // namespace game
