/*
 * Logs one line when the lookup finds a BoxCollider on its own object, and otherwise stays silent.
 */
#include "Script/TestGetComponent.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/util/Log.h"

namespace game {

void TestGetComponent::TestGetComponent1() {
    if (sceneObject().GetComponent<engine::BoxCollider>()) engine::Log::Info("=============success----");
}

}  // namespace game
