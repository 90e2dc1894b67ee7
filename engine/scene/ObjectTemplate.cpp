/*
 * Keeps the templates by path in one registry shared by the whole process and guarded by a mutex,
 * and turns a template into a dormant hierarchy on request. Waking that hierarchy is left to the
 * caller.
 */
#include "engine/scene/ObjectTemplate.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/core/Guard.h"
#include "engine/core/SceneObject.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<ObjectTemplate>, std::less<>> byPath;
};
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

std::unique_ptr<SceneObject> ObjectTemplate::BuildDormant() const {
    auto root = std::unique_ptr<SceneObject>(new SceneObject(name_));
    root->template_ = this;
    // The result of Guarded is not used: if the build function throws, the root is returned with
    // whatever it had gained so far.
    if (build_) Guarded("building the template", name_, [&] { build_(*root); });
    return root;
}

const ObjectTemplate& Templates::Register(const std::string& path, ObjectTemplate::Build build) {
    std::lock_guard lock(R().mutex);
    auto slash = path.rfind('/');
    // "Enemy/Wolf" gives "Wolf"; a path without a slash is the name itself.
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto& slot = R().byPath[path];
    // Replacing a template destroys the old one, which ends pointers to it; other templates keep
    // their addresses.
    slot = std::make_unique<ObjectTemplate>(name, std::move(build));
    return *slot;
}

const ObjectTemplate* Templates::Find(std::string_view path) {
    std::lock_guard lock(R().mutex);
    auto it = R().byPath.find(path);
    return it == R().byPath.end() ? nullptr : it->second.get();
}

std::vector<std::string> Templates::PathsUnder(std::string_view folder) {
    std::lock_guard lock(R().mutex);
    std::vector<std::string> out;
    std::string prefix(folder);
    // With the slash, "Enemy" matches "Enemy/Wolf" but not "EnemyBoss/Wolf".
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    for (auto& [path, t] : R().byPath)
        if (prefix.empty() || path.compare(0, prefix.size(), prefix) == 0) out.push_back(path);
    return out;  // std::map keeps them sorted
}

void Templates::Clear() {
    std::lock_guard lock(R().mutex);
    R().byPath.clear();
}

}  // namespace engine
