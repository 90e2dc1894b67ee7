/*
 * Reads a component's transform, tag and name through its owning object; only ownerName allows for
 * a component without one, falling back to its own name.
 */
#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::tag() const { return owner_->tag(); }
const std::string& Component::ownerName() const { return owner_ ? owner_->name() : name(); }
bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

}  // namespace engine
