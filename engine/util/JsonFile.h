#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Returns the whole file's bytes, or nullopt with a logged error naming the file.
std::optional<std::string> ReadTextFile(const std::filesystem::path& file);
// Returns the parsed file, or nullopt with a logged error when it is missing or not valid JSON.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file);
// Replaces file with bytes through a flushed temporary in the same folder, so a crash leaves either
// the old or the new content. Returns false with a logged error (the old file untouched) on failure.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes);
// Writes value as indented JSON through WriteFileAtomic; returns its result.
bool WriteJsonFile(const std::filesystem::path& file, const nlohmann::json& value);

}  // namespace engine
