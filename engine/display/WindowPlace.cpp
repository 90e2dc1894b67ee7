/*
 * Reads and writes a window's place as a small JSON object. Reading checks step by step, from file
 * kind and size to JSON form, field types and ranges, and the first failure logs a warning and
 * yields nothing, so the caller falls back to its defaults.
 */
#include "engine/display/WindowPlace.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <system_error>

#include "engine/util/JsonFile.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
constexpr std::uintmax_t kMaxFileBytes = 4096;  // a place is a few dozen bytes

std::optional<WindowPlace> refuse(const std::filesystem::path& file, const std::string& why) {
    Log::Warning("The window's kept place " + file.string() + " is not used: " + why);
    return std::nullopt;
}
}  // namespace

std::optional<WindowPlace> WindowPlace::Read(const std::filesystem::path& file) {
    std::error_code ec;
    // A missing file is normal on a first run and gives no warning.
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    if (!std::filesystem::is_regular_file(file, ec)) return refuse(file, "it is not a regular file");
    // When the size cannot be had, `ec` is set and the file is refused here too.
    if (std::filesystem::file_size(file, ec) > kMaxFileBytes || ec) return refuse(file, "it is too large");
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) return refuse(file, "it cannot be read");
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
    // tests.
    const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return refuse(file, "it is not a JSON object");
    WindowPlace place;
    for (auto [name, field] : {std::pair{"x", &place.x}, {"y", &place.y}, {"width", &place.width}, {"height", &place.height}}) {
        const auto it = json.find(name);
        if (it == json.end() || !it->is_number_integer()) return refuse(file, std::string("\"") + name + "\" is not a whole number");
        const auto v = it->get<long long>();
        // Checked before narrowing to int. The limit is 65536 either way; negative positions are
        // valid on displays left of or above the main one.
        if (v < -kMaxSize * 4 || v > kMaxSize * 4) return refuse(file, std::string("\"") + name + "\" is out of range");
        *field = static_cast<int>(v);
    }
    if (place.width < kMinSize || place.height < kMinSize || place.width > kMaxSize || place.height > kMaxSize)
        return refuse(file, "the size " + std::to_string(place.width) + " x " + std::to_string(place.height) +
                                " is not between " + std::to_string(kMinSize) + " and " + std::to_string(kMaxSize));
    return place;
}

bool WindowPlace::Write(const std::filesystem::path& file) const {
    const nlohmann::json json = {{"x", x}, {"y", y}, {"width", width}, {"height", height}};
    return WriteFileAtomic(file, json.dump() + "\n");
}

}  // namespace engine
