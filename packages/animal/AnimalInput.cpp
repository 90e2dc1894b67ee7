/*
 * Turns axes, keys and the mouse into calls on one animal, once per frame. The animal keeps the
 * movement wish and its physics step acts on it later, so the last wish stays in force until it is
 * replaced; that is why disabling this component stops the animal.
 */
#include "packages/animal/AnimalInput.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "packages/animal/Animal.h"

namespace animal {

void AnimalInput::Awake() {
    if (!animal) animal = sceneObject().GetComponent<Animal>();
}

void AnimalInput::OnDisable() {
    if (animal) animal->StopMoving();
}

void AnimalInput::Update() {
    if (!animal) return;
    using engine::Input;
    using engine::KeyCode;
    using engine::Vector3;
    const float h = Input::GetAxis("Horizontal");
    const float v = Input::GetAxis("Vertical");
    Vector3 forward = Vector3::forward(), right = Vector3::right();
    if (engine::Camera* cam = cameraRelative ? engine::Camera::main() : nullptr) {
        Vector3 f = cam->transform().forward();
        f.y = 0;
        // A camera looking straight down has no level direction to normalize, so the world axes
        // stay in use.
        if (f.sqrMagnitude() > 1e-6f) {
            forward = f.normalized();
            right = Vector3::Cross(Vector3::up(), forward);
        }
    }
    // Both axes at 1 give a length of about 1.41, which SetMovement scales back to 1.
    Vector3 wish = forward * v + right * h;
    wish.y = (Input::GetKey(KeyCode::Space) ? 1.0f : 0.0f) - (Input::GetKey(KeyCode::C) ? 1.0f : 0.0f);
    animal->SetMovement(wish);
    animal->SetSprint(Input::GetKey(KeyCode::LeftShift));
    if (Input::GetKeyDown(KeyCode::F)) animal->SetFlying(!animal->IsFlying());
    if (Input::GetMouseButtonDown(0)) animal->Mode_Activate(ModeID::Attack1);
}

}  // namespace animal
