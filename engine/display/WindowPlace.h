#pragma once
#include <filesystem>
#include <optional>

namespace engine {

// Where a window stood and how large it was (desktop pixels), kept between runs in a small JSON
// file: {"x": 100, "y": 80, "width": 1280, "height": 720}.
struct WindowPlace {
    int x = 0, y = 0;
    int width = 0, height = 0;

    static constexpr int kMinSize = 320;
    static constexpr int kMaxSize = 16384;

    // The place kept in `file`; nothing when there is no file yet, and nothing (with a warning naming
    // the file and what is wrong) when it cannot be read or holds no sensible place.
    static std::optional<WindowPlace> Read(const std::filesystem::path& file);
    // Keeps the place in `file` (written beside it, then moved over it); false (logged) on failure.
    bool Write(const std::filesystem::path& file) const;
};

}  // namespace engine
