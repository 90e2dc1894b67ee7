#pragma once
#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Geometry.h"

namespace engine {

// A perspective view from its object along the object's forward (+z) axis, over the whole screen.
// Screen points are pixels from the bottom-left corner; viewport points run 0..1 over the screen;
// in both, z is the distance along the view direction (negative behind the camera).
class Camera : public Behaviour {
public:
    using EngineComponent = Camera;  // an engine component, not a game script
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.192f, 0.302f, 0.475f, 1.0f};
    // Drawing order of cameras: lower depths draw first, later ones on top (equal depths in enable order).
    float depth = 0.0f;

    // The first enabled, active camera tagged "MainCamera" (in the order they were enabled), or nullptr.
    static Camera* main();
    // Every enabled camera on an active object, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    // Width over height of the screen.
    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // The ray from the near plane through a viewport point (z ignored).
    Ray ViewportPointToRay(Vector3 viewport) const;
    // The ray from the near plane through a screen point (z ignored).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3{screen.x, screen.y, 0}); }
    // The six planes of the view volume (left, right, bottom, top, near, far), normals pointing inwards.
    std::array<Plane, 6> CalculateFrustumPlanes() const;

    void OnEnable() override;
    void OnDisable() override;
};

// True when the box lies inside or across all the planes (a box wholly behind any plane is outside).
bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);

}  // namespace engine
