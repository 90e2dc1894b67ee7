/*
 * Converts points between world, viewport and screen space for a perspective camera, and builds
 * picking rays and culling planes. The projection is worked out afresh from the transform, field
 * of view and screen size on each call, so no cached matrix can go stale. World points reach the
 * screen through viewport space, and screen points take the same route back to become rays.
 * Enabled cameras are registered with the RenderSystem, whose list answers main() and
 * allCameras().
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {
// Camera position and axes in world space; tanX and tanY are half the view's width and height at
// depth 1.
struct View {
    Vector3 pos, right, up, forward;
    float tanX, tanY;
};

View viewOf(const Camera& c) {
    const Transform& t = c.transform();
    Quaternion q = t.rotation();
    // Outside (0, 180) degrees the projection has no meaning; keep it just inside.
    float fov = Mathf::Clamp(c.fieldOfView, 1e-3f, 179.0f);
    // Half the vertical angle: 60 degrees gives tan(30) = 0.577, and with an aspect of 2 tanX is
    // 1.155.
    float tanY = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    return {t.position(), q * Vector3::right(), q * Vector3::up(), q * Vector3::forward(), tanY * c.aspect(), tanY};
}
}  // namespace

Camera* Camera::main() {
    RenderSystem* rs = RenderSystem::Find();
    if (!rs) return nullptr;
    for (Camera* c : rs->cameras())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    RenderSystem* rs = RenderSystem::Find();
    return rs ? rs->cameras() : std::vector<Camera*>{};
}

void Camera::OnEnable() { RenderSystem::Get().AddCamera(*this); }
void Camera::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Find()) rs->RemoveCamera(*this);
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }
int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    View v = viewOf(*this);
    Vector3 d = world - v.pos;
    float x = Vector3::Dot(d, v.right), y = Vector3::Dot(d, v.up), z = Vector3::Dot(d, v.forward);
    // A point in the camera's own plane has no projection; a tiny depth keeps the result finite.
    float depth = std::fabs(z) < 1e-7f ? (z < 0 ? -1e-7f : 1e-7f) : z;
    // Half the view's height at a depth is depth * tanY. At 60 degrees, a point 1 up and 10 ahead
    // gives 0.5 + 0.5 * 1 / 5.77 = 0.587. Behind the camera the negative depth mirrors x and y;
    // callers can tell by z, which is returned unadjusted.
    return {0.5f + 0.5f * x / (depth * v.tanX), 0.5f + 0.5f * y / (depth * v.tanY), z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    View v = viewOf(*this);
    // A direction with unit depth, so scaling it by the near distance lands on the near plane.
    Vector3 dir = v.right * ((2 * viewport.x - 1) * v.tanX) + v.up * ((2 * viewport.y - 1) * v.tanY) + v.forward;
    // Ray normalises dir, so distances along it are world units from the near plane, not depths.
    return Ray(v.pos + dir * nearClipPlane, dir);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

std::array<Plane, 6> Camera::CalculateFrustumPlanes() const {
    View v = viewOf(*this);
    // Each side plane passes through the camera and holds one edge of the view. The left edge runs
    // along forward - right * tanX, whose dot product with this normal is -tanX + tanX = 0.
    return {Plane::FromPointNormal(v.right + v.forward * v.tanX, v.pos),
            Plane::FromPointNormal(-v.right + v.forward * v.tanX, v.pos),
            Plane::FromPointNormal(v.up + v.forward * v.tanY, v.pos),
            Plane::FromPointNormal(-v.up + v.forward * v.tanY, v.pos),
            Plane::FromPointNormal(v.forward, v.pos + v.forward * nearClipPlane),
            Plane::FromPointNormal(-v.forward, v.pos + v.forward * farClipPlane)};
}

// Needs normals that point inwards. The test is conservative: a box outside near a corner of the
// volume passes if no single plane has it wholly behind.
bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds) {
    for (const Plane& p : planes) {
        // The corner furthest along the normal: if even it is behind the plane, the whole box is.
        Vector3 corner{bounds.center.x + (p.normal.x >= 0 ? bounds.extents.x : -bounds.extents.x),
                       bounds.center.y + (p.normal.y >= 0 ? bounds.extents.y : -bounds.extents.y),
                       bounds.center.z + (p.normal.z >= 0 ? bounds.extents.z : -bounds.extents.z)};
        if (p.GetDistanceToPoint(corner) < 0) return false;
    }
    return true;
}

}  // namespace engine
