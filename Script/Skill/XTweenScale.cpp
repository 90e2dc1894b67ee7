/*
 * Reads and writes the object's local scale, replacing all three components on each write.
 */
#include "Script/Skill/XTweenScale.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace game {

void XTweenScale::ReadValue() {
    value = transform().localScale();
}

void XTweenScale::ObjectType() { transform().setLocalScale(value); }

}  // namespace game
