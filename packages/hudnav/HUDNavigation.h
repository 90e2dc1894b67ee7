#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace hudnav {

// An on-screen marker of a world object. It takes part while it is enabled on an active object, so
// switching its object off hides the marker. The system fills in where the marker is each frame.
class HUDNavigationElement : public engine::Behaviour {
public:
    // Markers farther than this from the player are not shown (0: no limit).
    float hideDistance = 0;

    // Distance from the player's animal (0 while the system follows none).
    float distance = 0;
    // Viewport point of the object through the main camera (z: depth along the view).
    engine::Vector3 viewportPosition;
    // In front of the main camera and inside the screen.
    bool isOnScreen = false;
    // Shown by the system this frame: on screen and within hideDistance.
    bool isShown = false;

    // The markers currently taking part, in the order they were enabled.
    static const std::vector<engine::Ref<HUDNavigationElement>>& Active();
    // Shows or hides the first marker on `owner` or below it: a marker on `owner` itself is switched on
    // or off (switching its object off would take the owner with it); one below has its object
    // switched. Nothing without a marker.
    static void ShowMarkerOf(engine::SceneObject& owner, bool shown);

    void OnEnable() override;
    void OnDisable() override;
};

// Places the markers relative to the player's animal and the main camera, once a frame.
class HUDNavigationSystem : public engine::Behaviour {
public:
    // The system of the current scene, or absent.
    static inline engine::Ref<HUDNavigationSystem> Instance;

    // The player's animal (its transform) that distances are measured from.
    engine::Ref<engine::SceneObject> PlayerTransform;

    // Updates every active marker's distance, viewport position and shown flag now.
    void UpdateElements();

    void Awake() override;
    void LateUpdate() override { UpdateElements(); }
};

}  // namespace hudnav
