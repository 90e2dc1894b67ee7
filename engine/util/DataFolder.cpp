/*
 * Picks the save folder, creates it on first use and guards it with a file lock. All calls share
 * one process-wide state: Set replaces the folder and marks it unprepared, Path fills in the
 * default and creates it, and Lock goes through Path so that the folder is made before the lock
 * file is opened.
 */
#include "engine/util/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/util/Log.h"

namespace engine {
namespace {
// An empty folder means none is chosen yet, and a lockFd of -1 means no lock is held.
struct State {
    std::filesystem::path folder;
    bool ready = false;
    int lockFd = -1;
};
State& Current() {
    static State state;
    return state;
}

std::filesystem::path DefaultFolder() {
    // Relative XDG paths are invalid by the XDG rules and are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "animalgame";
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
    }
    if (home && home[0]) return std::filesystem::path(home) / ".local" / "share" / "animalgame";
    Log::Warning("No home folder is known; saving in the current folder's \"animalgame-data\"");
    return std::filesystem::current_path() / "animalgame-data";
}
}  // namespace

void DataFolder::Set(std::filesystem::path folder) {
    // The lock belongs to the folder it was taken on.
    if (folder != Current().folder) Unlock();
    Current().folder = std::move(folder);
    Current().ready = false;
}

const std::filesystem::path& DataFolder::Path() {
    State& s = Current();
    if (!s.ready) {
        if (s.folder.empty()) s.folder = DefaultFolder();
        std::error_code ec;
        std::filesystem::create_directories(s.folder, ec);
        if (ec) Log::Error("Failed to create the data folder \"" + s.folder.string() + "\": " + ec.message());
        // Marked ready either way: retrying every call would repeat the error each frame.
        s.ready = true;
    }
    return s.folder;
}

bool DataFolder::Lock(bool* inUse) {
    State& s = Current();
    if (inUse) *inUse = false;
    // A second open and flock would conflict with this process's own lock, so a held one is
    // reported as success.
    if (s.lockFd >= 0) return true;
    const std::filesystem::path folder = Path();
    const std::string file = (folder / kLockFileName).string();
    // O_CLOEXEC keeps the descriptor out of programs the game starts; an inherited copy would hold
    // the lock after the game quits.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Failed to open the lock file of the data folder \"" + folder.string() + "\": " + std::strerror(errno));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        if (inUse) *inUse = err == EWOULDBLOCK;
        if (err == EWOULDBLOCK)
            Log::Error("Another copy of the game is using the data folder \"" + folder.string() +
                       "\"; only one may run on a data folder at a time (quit it, or give this one another --data-dir)");
        else
            Log::Error("Failed to lock the data folder \"" + folder.string() + "\": " + std::strerror(err));
        return false;
    }
    // Kept open on purpose, as closing the descriptor drops the lock.
    s.lockFd = fd;
    return true;
}

void DataFolder::Unlock() {
    State& s = Current();
    if (s.lockFd < 0) return;
    ::close(s.lockFd);
    s.lockFd = -1;
}

}  // namespace engine
