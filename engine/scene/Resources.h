#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"

namespace engine {

class SceneObject;

// A typed piece of content loaded once from content/Resources/<path>.json (its "type" selects the
// class) or made in code and registered under a path.
class DataAsset : public Object {
public:
    ~DataAsset() override = default;
    const std::string& path() const { return path_; }
    // Reads the asset's fields through JsonFields; missing fields keep their defaults. A JsonFieldError
    // (or any exception) refuses the asset: the loader logs it with the file and skips the asset.
    virtual void FromJson(const nlohmann::json&) {}

private:
    friend class Resources;
    std::string path_;
};

// Plain text content (any .txt file under Resources).
class TextAsset : public DataAsset {
public:
    std::string text;
};

// Finds content by path: data assets, templates (as dormant instances), text and other registered
// file kinds. Everything loaded stays until the runtime ends.
class Resources {
public:
    using Factory = std::function<std::unique_ptr<DataAsset>()>;
    // Makes "type": typeName in a data asset's JSON build a T.
    template <class T>
    static void RegisterType(const std::string& typeName) {
        RegisterFactory(typeName, [] { return std::unique_ptr<DataAsset>(new T()); });
    }
    static void RegisterFactory(const std::string& typeName, Factory factory);
    // Makes files with this extension (".png") load through `loader` (given the full file path).
    static void RegisterFileLoader(const std::string& extension,
                                   std::function<std::unique_ptr<DataAsset>(const std::filesystem::path&)> loader);
    // Puts an asset made in code under `path` for this runtime.
    static DataAsset& Add(const std::string& path, std::unique_ptr<DataAsset> asset);

    // The asset or dormant template instance at `path` of type T, or nullptr.
    template <class T>
    static T* Load(std::string_view path) {
        if constexpr (std::is_base_of_v<SceneObject, T>) {
            return LoadTemplateInstance(path);
        } else {
            return dynamic_cast<T*>(LoadAsset(path));
        }
    }
    // Every asset (or template instance) of type T under `folder`, sorted by path.
    template <class T>
    static std::vector<T*> LoadAll(std::string_view folder) {
        std::vector<T*> out;
        if constexpr (std::is_base_of_v<SceneObject, T>) {
            for (auto& p : TemplatePathsUnder(folder))
                if (auto* o = LoadTemplateInstance(p)) out.push_back(o);
        } else {
            for (auto& p : AssetPathsUnder(folder))
                if (auto* t = dynamic_cast<T*>(LoadAsset(p))) out.push_back(t);
        }
        return out;
    }

    static DataAsset* LoadAsset(std::string_view path);
    static SceneObject* LoadTemplateInstance(std::string_view path);
    static std::vector<std::string> AssetPathsUnder(std::string_view folder);
    static std::vector<std::string> TemplatePathsUnder(std::string_view folder);
    // content/Resources of the current runtime.
    static std::filesystem::path Root();
};

}  // namespace engine
