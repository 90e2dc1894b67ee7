/*
 * Reads and writes the object's Euler angles; each write replaces all three angles together.
 */
#include "Script/Skill/XTweenRotation.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace game {

void XTweenRotation::ReadValue() {
    value = transform().eulerAngles();
}

void XTweenRotation::ObjectType() { transform().setEulerAngles(value); }

}  // namespace game
