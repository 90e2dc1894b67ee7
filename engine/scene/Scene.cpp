/*
 * Defines Scene's destructor where SceneObject is a complete type.
 */
#include "engine/scene/Scene.h"

#include "engine/core/SceneObject.h"

namespace engine {

Scene::~Scene() = default;

}  // namespace engine
