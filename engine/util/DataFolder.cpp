#include "engine/util/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/util/Log.h"

namespace engine {
namespace {
struct State {
    std::filesystem::path folder;
    bool ready = false;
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

}  // namespace engine
