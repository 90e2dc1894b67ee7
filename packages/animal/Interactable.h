#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace animal {

// Something in the world an animal interacts with by walking into its trigger collider (a coin, a
// shrine). Content binds its interaction event to what the interaction does.
class Interactable : public engine::Behaviour {
public:
    // Raised with the interacting animal's object.
    engine::Event<engine::SceneObject*> OnInteraction;
    // Layers of the animals that interact (every layer unless set).
    int interactorLayers = ~0;
    // Interacts only once.
    bool singleUse = true;

    // Interacts now with `interactor`; returns false (nothing raised) when it was used up.
    bool Interact(engine::SceneObject* interactor);
    bool used() const { return used_; }

    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool used_ = false;
};

}  // namespace animal
