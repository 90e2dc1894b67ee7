/*
 * Finds content by path and loads it on first use. Factories and file loaders sit in a registry
 * shared by the process under a mutex, while loaded assets and template instances sit in a cache
 * that belongs to the current runtime. A request looks in the cache first, then on disk or among
 * the templates, and the cache keeps ownership of what it hands out. Types and loaders have to be
 * registered before the first request for content that needs them, because a failed asset load is
 * remembered.
 */
#include "engine/scene/Resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/util/JsonFields.h"
#include "engine/util/JsonFile.h"
#include "engine/util/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
using FileLoader = std::function<std::unique_ptr<DataAsset>(const fs::path&)>;
struct Registry {
    std::mutex mutex;
    std::map<std::string, Resources::Factory> factories;
    std::map<std::string, FileLoader> loaders;  // by extension, ".png"
};
Registry& R() {
    static Registry r;
    return r;
}

// What one runtime has loaded: assets (nullptr for a path known to be missing) and dormant templates.
struct ResourceCache {
    std::map<std::string, std::unique_ptr<DataAsset>, std::less<>> assets;
    std::map<std::string, std::unique_ptr<SceneObject>, std::less<>> templates;
};
ResourceCache& Cache() { return Runtime::Current().Service<ResourceCache>(); }

// Reads one data asset. A bad one (unreadable, not a file, not JSON, a "type" that is not a known
// type name, a field its class refuses) is a logged error naming the file, and reads as absent: the
// rest of the content loads and the scene that asked builds without it.
std::unique_ptr<DataAsset> loadJsonAsset(const fs::path& file) {
    const std::string name = "Data asset '" + file.string() + "'";
    std::error_code ec;
    // The error_code overload does not throw, so a missing file or a folder named like an asset
    // ends in the log line below.
    if (!fs::is_regular_file(file, ec)) {
        Log::Error(name + " could not be read: not a regular file");
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    // An empty file passes this check and is refused as invalid JSON further down.
    if (!in || in.bad()) {
        Log::Error(name + " could not be read");
        return nullptr;
    }
    // With false as the last argument a syntax error gives a discarded value instead of an
    // exception.
    nlohmann::json j = nlohmann::json::parse(bytes.str(), nullptr, false);
    // A top-level array or number parses but is refused too, since fields are looked up by name.
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(name + " is not valid JSON");
        return nullptr;
    }
    try {
        const JsonFields fields(j);
        const std::string type = fields.RequiredString("type");
        // The factory is copied out so that the lock is released before it runs; the mutex is not
        // recursive, and a factory that registered something would otherwise deadlock.
        Resources::Factory factory;
        {
            std::lock_guard lock(R().mutex);
            auto it = R().factories.find(type);
            if (it != R().factories.end()) factory = it->second;
        }
        if (!factory) {
            Log::Error(name + " has unknown type '" + type + "'");
            return nullptr;
        }
        auto asset = factory();
        asset->FromJson(j);
        // Set after FromJson, so the "name" field, or else the file name without its extension,
        // decides the final name.
        asset->setName(fields.String("name", file.stem().string()));
        return asset;
    } catch (const std::exception& e) {
        Log::Error(name + " could not be read: " + e.what());
        return nullptr;
    }
}

std::unique_ptr<DataAsset> loadTextAsset(const fs::path& file) {
    std::optional<std::string> text = ReadTextFile(file);  // logs what went wrong, naming the file
    if (!text) return nullptr;
    auto asset = std::make_unique<TextAsset>();
    asset->text = std::move(*text);
    asset->setName(file.stem().string());
    return asset;
}

// Turns "Enemy/Wolf.json" into "Enemy/Wolf", with forward slashes on each platform, so that it
// matches the cache keys.
std::string withoutExtension(const fs::path& relative) {
    fs::path p = relative;
    p.replace_extension();
    return p.generic_string();
}
}  // namespace

void Resources::RegisterFactory(const std::string& typeName, Factory factory) {
    std::lock_guard lock(R().mutex);
    R().factories[typeName] = std::move(factory);
}

void Resources::RegisterFileLoader(const std::string& extension, FileLoader loader) {
    std::lock_guard lock(R().mutex);
    R().loaders[extension] = std::move(loader);
}

DataAsset& Resources::Add(const std::string& path, std::unique_ptr<DataAsset> asset) {
    asset->path_ = path;
    // Only an unnamed asset is named after its path: "UI/Title" gives "Title".
    if (asset->name().empty()) {
        auto slash = path.rfind('/');
        asset->setName(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    auto& slot = Cache().assets[path];
    // An asset already at this path is destroyed here, and a remembered miss is overwritten.
    slot = std::move(asset);
    return *slot;
}

fs::path Resources::Root() { return Runtime::Current().options().contentDir / "Resources"; }

// Tries ".json", then ".txt", then the registered extensions in alphabetical order; the first file
// that exists decides, even if it fails to load.
DataAsset* Resources::LoadAsset(std::string_view path) {
    auto& cache = Cache();
    // A hit may hold nullptr: that path was tried before and is not searched for again.
    if (auto it = cache.assets.find(path); it != cache.assets.end()) return it->second.get();
    std::string key(path);
    fs::path base = Root() / key;
    std::unique_ptr<DataAsset> asset;
    std::error_code ec;
    // The extension is appended, not swapped in, so a path such as "Map/v1.2" looks for
    // "v1.2.json".
    if (fs::exists(base.string() + ".json", ec)) {
        asset = loadJsonAsset(base.string() + ".json");
    } else if (fs::exists(base.string() + ".txt", ec)) {
        asset = loadTextAsset(base.string() + ".txt");
    } else {
        std::map<std::string, FileLoader> loaders;
        {
            std::lock_guard lock(R().mutex);
            // Loaders run on a copy of the map, outside the lock, so they may use the registry
            // themselves.
            loaders = R().loaders;
        }
        for (auto& [ext, loader] : loaders) {
            if (!fs::exists(base.string() + ext, ec)) continue;
            try {
                asset = loader(base.string() + ext);
            } catch (const std::exception& e) {
                Log::Error("Resource '" + base.string() + ext + "' could not be loaded: " + e.what());
            }
            if (!asset) Log::Error("Resource '" + base.string() + ext + "' could not be loaded");
            break;
        }
    }
    if (asset) asset->path_ = key;
    auto& slot = cache.assets[key];
    // Stored even when null, which saves later calls the disk search and repeated error lines.
    slot = std::move(asset);
    return slot.get();
}

// Callers asking for the same path share one dormant instance. An unknown path is not remembered,
// so a template registered later is still found.
SceneObject* Resources::LoadTemplateInstance(std::string_view path) {
    auto& cache = Cache();
    if (auto it = cache.templates.find(path); it != cache.templates.end()) return it->second.get();
    const ObjectTemplate* t = Templates::Find(path);
    if (!t) return nullptr;
    auto& slot = cache.templates[std::string(path)];
    slot = t->BuildDormant();
    return slot.get();
}

std::vector<std::string> Resources::AssetPathsUnder(std::string_view folder) {
    // The set merges assets in the cache with files on disk, drops duplicates and sorts the
    // result.
    std::set<std::string> paths;
    std::string prefix(folder);
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    // Remembered misses have no asset and are left out; an empty prefix matches each path.
    for (auto& [path, asset] : Cache().assets)
        if (asset && path.compare(0, prefix.size(), prefix) == 0) paths.insert(path);
    fs::path dir = Root() / std::string(folder);
    std::error_code ec;
    if (fs::is_directory(dir, ec)) {
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            // Files are listed whatever their extension; LoadAll drops those for which LoadAsset
            // gives nothing of the wanted type.
            paths.insert(withoutExtension(fs::relative(it->path(), Root(), ec)));
        }
    }
    return {paths.begin(), paths.end()};
}

std::vector<std::string> Resources::TemplatePathsUnder(std::string_view folder) { return Templates::PathsUnder(folder); }

}  // namespace engine
