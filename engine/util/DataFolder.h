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
    // Takes the folder's lock file (kLockFileName) for the rest of the process, so that one game at a
    // time saves there. Returns false (logged, naming the folder) when another process holds it or it
    // cannot be made (a folder that is read-only or cannot be created); inUse, when given, tells the two
    // apart (true: another process holds it). The lock goes with the process, however it ends.
    static bool Lock(bool* inUse = nullptr);
    // Lets the lock go (tests).
    static void Unlock();
    static constexpr const char* kLockFileName = "animalgame.lock";
};

}  // namespace engine
