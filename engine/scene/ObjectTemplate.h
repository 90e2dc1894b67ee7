#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

// A named recipe for a hierarchy: each instantiation runs the build function on a fresh, dormant root
// (named as the template), which may add components and children.
class ObjectTemplate {
public:
    using Build = std::function<void(SceneObject& root)>;
    ObjectTemplate(std::string name, Build build) : name_(std::move(name)), build_(std::move(build)) {}

    const std::string& name() const { return name_; }
    // A new dormant hierarchy: in no scene, no callbacks run.
    std::unique_ptr<SceneObject> BuildDormant() const;

private:
    std::string name_;
    Build build_;
};

// The content's templates by resource path ("Enemy/Wolf", "GameScene/Animal0").
class Templates {
public:
    // Registers (or replaces) the template at `path`; its name is the path's last segment.
    static const ObjectTemplate& Register(const std::string& path, ObjectTemplate::Build build);
    static const ObjectTemplate* Find(std::string_view path);
    // All registered paths under a folder ("Enemy"), sorted.
    static std::vector<std::string> PathsUnder(std::string_view folder);
    static void Clear();
};

}  // namespace engine
