#pragma once
#include <filesystem>

namespace engine {

// The folder where the game keeps what it saves. Main thread only.
class DataFolder {
public:
    // Uses folder from now on (the app's --data-dir, a test's temporary folder).
    static void Set(std::filesystem::path folder);
    // Returns the folder, creating it on first use: the one Set chose, else $XDG_DATA_HOME/animalgame,
    // else ~/.local/share/animalgame.
    static const std::filesystem::path& Path();
};

}  // namespace engine
