#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Runtime.h"
#include "engine/scene/Resources.h"

namespace game {

// The name-to-asset dictionary of every asset of type T under one resource folder, one per runtime (a
// fresh runtime loads its own assets). It is built on first use; when two assets share a name each
// repeated name is reported once and no dictionary is built, so every lookup fails until a later call
// finds the folder sound.
template <class T>
class AssetDictionary {
public:
    using Map = std::map<std::string, T*, std::less<>>;

    static const Map& Get(std::string_view folder, const std::function<void(const std::string&)>& reportDuplicate) {
        auto& d = engine::Runtime::Current().Service<AssetDictionary<T>>();
        if (!d.built_) d.build(folder, reportDuplicate);
        return d.byName_;
    }

private:
    void build(std::string_view folder, const std::function<void(const std::string&)>& reportDuplicate) {
        const auto all = engine::Resources::LoadAll<T>(folder);
        std::set<std::string> seen, duplicates;
        for (auto* a : all)
            if (!seen.insert(a->name()).second) duplicates.insert(a->name());
        byName_.clear();
        if (!duplicates.empty()) {
            for (auto& name : duplicates) reportDuplicate(name);
            return;
        }
        for (auto* a : all) byName_.emplace(a->name(), a);
        built_ = true;
    }

    Map byName_;
    bool built_ = false;
};

}  // namespace game
