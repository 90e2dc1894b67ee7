#pragma once
#include <any>
#include <string>

#include "engine/core/RootList.h"

namespace engine {

// A loaded scene: its roots in creation order, and what its preparation produced.
class Scene : public RootList {
public:
    explicit Scene(std::string name) : RootList(this), name_(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return name_; }
    // The result of the scene's worker-thread preparation (empty when it has none).
    const std::any& prepared() const { return prepared_; }

private:
    friend class SceneManager;
    std::string name_;
    std::any prepared_;
};

}  // namespace engine
