// Writes values into a data folder's saved progress through the game's own store, for scripted runs
// that need a starting state (coins for the skin road, quests in their slots):
//   animalgame-seed DIR KEY=VALUE...
// A value that is a whole number is stored as an int, one with a decimal point or exponent as a
// float, anything else as text; KEY:int=, KEY:float= and KEY:string= say the type. Exit codes: 0 all
// written, 1 the store could not be opened or written, 2 bad arguments, 3 a game is using the folder.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/util/DataFolder.h"
#include "engine/util/NumberText.h"
#include "engine/util/PreferenceStore.h"

namespace {
constexpr int kExitFailed = 1, kExitUsage = 2, kExitFolderInUse = 3;

struct Entry {
    std::string key;
    std::variant<int, float, std::string> value;
};

bool WholeNumber(std::string_view text) {
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Reads one KEY[:type]=VALUE argument; on failure `error` says why.
bool ParseEntry(std::string_view arg, Entry& out, std::string& error) {
    const auto eq = arg.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        error = "\"" + std::string(arg) + "\" is not KEY=VALUE";
        return false;
    }
    std::string_view key = arg.substr(0, eq), type;
    const std::string_view text = arg.substr(eq + 1);
    if (const auto colon = key.rfind(':'); colon != std::string_view::npos) {
        type = key.substr(colon + 1);
        key = key.substr(0, colon);
    }
    if (key.empty()) {
        error = "\"" + std::string(arg) + "\" has no key";
        return false;
    }
    out.key = std::string(key);
    if (type.empty()) type = WholeNumber(text) ? "int" : "";
    if (type.empty()) {
        float f = 0;
        const bool numeric = text.find_first_of(".eE") != std::string_view::npos && engine::TryParseFloat(text, f) &&
                             std::isfinite(f) && text.find_first_of(" \t") == std::string_view::npos;
        type = numeric ? "float" : "string";
    }
    if (type == "string") {
        out.value = std::string(text);
    } else if (type == "int") {
        int i = 0;
        if (!WholeNumber(text) || !engine::TryParseInt(text, i)) {
            error = "\"" + out.key + "\": \"" + std::string(text) + "\" is not a whole number in the int range";
            return false;
        }
        out.value = i;
    } else if (type == "float") {
        float f = 0;
        if (!engine::TryParseFloat(text, f) || !std::isfinite(f)) {
            error = "\"" + out.key + "\": \"" + std::string(text) + "\" is not a finite number";
            return false;
        }
        out.value = f;
    } else {
        error = "\"" + out.key + "\": unknown type \"" + std::string(type) + "\" (int, float or string)";
        return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DIR KEY=VALUE... (KEY:int=, KEY:float=, KEY:string= to say the type)\n",
                     argc > 0 ? argv[0] : "animalgame-seed");
        return kExitUsage;
    }
    std::vector<Entry> entries;
    for (int i = 2; i < argc; ++i) {
        Entry e;
        std::string error;
        if (!ParseEntry(argv[i], e, error)) {
            std::fprintf(stderr, "seed-data: %s\n", error.c_str());
            return kExitUsage;
        }
        entries.push_back(std::move(e));
    }
    // The game's own lock: never write under a running game, which would save over it.
    engine::DataFolder::Set(argv[1]);
    if (!engine::DataFolder::Lock()) return kExitFolderInUse;
    engine::PreferenceStore store(engine::DataFolder::Path() / "prefs.sqlite");
    if (!store.Open()) {
        std::fprintf(stderr, "seed-data: the store in \"%s\" cannot be used: %s\n", argv[1], store.problem().c_str());
        return kExitFailed;
    }
    for (const Entry& e : entries) {
        if (const int* i = std::get_if<int>(&e.value)) store.SetInt(e.key, *i);
        else if (const float* f = std::get_if<float>(&e.value)) store.SetFloat(e.key, *f);
        else store.SetString(e.key, std::get<std::string>(e.value));
    }
    if (!store.Save()) {
        std::fprintf(stderr, "seed-data: the store in \"%s\" could not be written\n", argv[1]);
        return kExitFailed;
    }
    std::printf("seed-data: %zu values written to %s\n", entries.size(), store.file().c_str());
    return 0;
}
