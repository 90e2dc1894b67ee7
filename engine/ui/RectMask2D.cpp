/*
 * Looks up the object's UiRect on each call; without one the result is a default Rect.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace engine {

Rect RectMask2D::screenRect() const {
    auto* rect = sceneObject().GetComponent<UiRect>();
    return rect ? rect->WorldBounds() : Rect{};
}

}  // namespace engine
