/*
 * Sets up a decorative outdoor view around the origin and the main camera that looks at it.
 * AddBackdrop sets fog and sky, then hands each mesh, material and placement to draw, which makes
 * one child of the Backdrop root per call. The scattered pieces take their angle, distance and
 * turn from hash, fed with the loop index plus a fixed offset, so no list of positions is kept.
 */
#include "content/scenes/Backdrop.h"

#include <cmath>
#include <string>

#include "content/World/TerrainDetails.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Settings.h"
#include "engine/scene/Resources.h"
#include "engine/util/Log.h"

namespace content {
namespace {
using engine::SceneObject;
using engine::Vector3;

constexpr float kPi = 3.14159265f;

// A missing mesh is logged before anything is created, so it leaves no empty object behind. A
// missing material is logged too, but the object stays, with no material assigned.
void draw(SceneObject& parent, const std::string& name, engine::Mesh* mesh, const char* material, Vector3 at, Vector3 scale,
          float yaw = 0) {
    if (!mesh) {
        engine::Log::Error("Backdrop: missing mesh for " + name);
        return;
    }
    auto& o = SceneObject::Create(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(scale);
    o.transform().setLocalRotation(engine::Quaternion::Euler(0, yaw, 0));
    o.AddComponent<engine::MeshFilter>().setSharedMesh(mesh);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    if (auto* m = engine::Resources::Load<engine::Material>(material)) r.setSharedMaterial(m);
    else engine::Log::Error(std::string("Backdrop: missing material \"") + material + "\"");
}

// A repeatable scatter: the same trees in the same places on every run.
float hash(int i) {
    // Unsigned products wrap, so overflow is well defined here. The low 16 bits are scaled to 0 to
    // 1, both ends possible: hash(0) ends as 24524 / 65535, about 0.374.
    unsigned x = static_cast<unsigned>(i) * 2654435761u + 12345u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return static_cast<float>(x & 0xffff) / 65535.0f;
}
}  // namespace

void AddBackdrop(Vector3 eye, Vector3 target) {
    AddTerrainDetailMeshes();
    engine::RenderSettings::setFog(true);
    engine::RenderSettings::setFogColor({0.74f, 0.84f, 0.93f, 1});
    engine::RenderSettings::setFogDistances(25, 140);
    // The sky's colour, also the light it sheds on everything.
    if (auto* sky = engine::Resources::Load<engine::Material>("Backdrop/Sky")) engine::RenderSettings::setSkybox(sky);

    auto& root = SceneObject::Create("Backdrop");
    draw(root, "Meadow", &engine::Mesh::Primitive(engine::PrimitiveType::Plane), "Backdrop/Meadow", {0, 0, 0}, {20, 1, 20});
    draw(root, "Stand", &engine::Mesh::Primitive(engine::PrimitiveType::Sphere), "Backdrop/Stand", {0, -0.06f, 0}, {2.6f, 0.14f, 2.6f});
    auto* pine = engine::Resources::Load<engine::Mesh>("World/Details/Pine");
    auto* broadleaf = engine::Resources::Load<engine::Mesh>("World/Details/Broadleaf");
    auto* rock = engine::Resources::Load<engine::Mesh>("World/Details/Rock");
    auto* grass = engine::Resources::Load<engine::Mesh>("World/Details/GrassTuft");
    // Trees in a loose ring behind the stand (the camera looks in from the open side), rocks and grass
    // nearer in.
    for (int i = 0; i < 26; ++i) {
        // Angle 0 points along +z, and about 27 degrees stay open on either side of it. Tree 0
        // stands at 0.471 + 0.2 * 0.374 = 0.546 radians, about 31 degrees; the last stays below
        // 333.
        const float a = kPi * (0.15f + 1.7f * static_cast<float>(i) / 26.0f) + 0.2f * hash(i);
        // The offsets step by 100, more than any loop's count, so no two properties share a hash
        // input.
        const float r = 15 + 12 * hash(i + 100);
        const Vector3 at{std::sin(a) * r, 0, std::cos(a) * r};
        const float s = 0.8f + 0.5f * hash(i + 200);
        draw(root, "Tree", hash(i + 300) < 0.55f ? pine : broadleaf, "Backdrop/Painted", at, {s, s, s}, 360 * hash(i + 400));
    }
    for (int i = 0; i < 10; ++i) {
        const float a = kPi * (0.3f + 1.4f * hash(i + 500));
        const float r = 5 + 6 * hash(i + 600);
        const float s = 0.4f + 0.5f * hash(i + 700);
        draw(root, "Rock", rock, "Backdrop/Painted", {std::sin(a) * r, 0, std::cos(a) * r}, {s, s, s}, 360 * hash(i + 800));
    }
    // Grass covers the full circle, open side included, from 2.5 to 12.5 units out.
    for (int i = 0; i < 60; ++i) {
        const float a = 2 * kPi * hash(i + 900);
        const float r = 2.5f + 10 * hash(i + 1000);
        draw(root, "Grass", grass, "Backdrop/Painted", {std::sin(a) * r, 0, std::cos(a) * r}, {0.8f, 0.8f, 0.8f}, 360 * hash(i + 1100));
    }

    auto& eyeObj = SceneObject::Create("Main Camera");
    eyeObj.setTag("MainCamera");
    // Position comes before LookAt, which aims from where the object stands.
    eyeObj.transform().setPosition(eye);
    eyeObj.transform().LookAt(target);
    auto& camera = eyeObj.AddComponent<engine::Camera>();
    camera.fieldOfView = 40;
    camera.farClipPlane = 300;
    camera.backgroundColor = {0.55f, 0.74f, 0.92f, 1};
}

}  // namespace content
