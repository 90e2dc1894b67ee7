/*
 * Builds vertex and index lists for the primitive shapes and keeps every mesh's triangles
 * consistent with its vertices. Meshes made through Create belong to a store held as a service of
 * the current runtime; Primitive builds a shape on first request and hands out the same mesh
 * afterwards. The builders set vertices before triangles, because the triangle setter checks each
 * index against the current vertex count. Triangles wind so that the cross product of their first
 * two edges points out of the closed shapes.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
// `primitives` holds plain pointers to meshes owned by `meshes`, null until a shape is first
// requested. The unique_ptr keeps each mesh at a fixed address while the vector grows.
struct MeshStore {
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::array<Mesh*, 5> primitives{};
};

// A latitude-longitude sphere of radius r whose upper half is lifted by `lift` and lower half lowered
// by it: lift 0 gives a sphere, lift > 0 a capsule.
void buildRoundShape(Mesh& m, float r, float lift) {
    // One vertex per pole plus 7 rings of 12 makes 86 vertices and 168 triangles.
    constexpr int rings = 8, segments = 12;
    std::vector<Vector3> v;
    std::vector<int> t;
    v.push_back({0, r + lift, 0});
    for (int i = 1; i < rings; ++i) {
        float phi = Mathf::PI * static_cast<float>(i) / rings;
        // The middle ring (i = 4) gets no lift. For the capsule, ring 3 sits at about 0.19 + 0.5 =
        // 0.69 and the top pole at 1.
        float y = std::cos(phi) * r + (i < rings / 2 ? lift : (i > rings / 2 ? -lift : 0.0f));
        float rr = std::sin(phi) * r;
        for (int s = 0; s < segments; ++s) {
            float th = 2 * Mathf::PI * static_cast<float>(s) / segments;
            v.push_back({rr * std::cos(th), y, rr * std::sin(th)});
        }
    }
    v.push_back({0, -r - lift, 0});
    const int last = static_cast<int>(v.size()) - 1;
    // Index 0 is the top pole, hence the 1. The modulo closes the seam: ring(1, 12) is ring(1, 0),
    // vertex 1.
    auto ring = [&](int i, int s) { return 1 + (i - 1) * segments + (s % segments); };
    for (int s = 0; s < segments; ++s) t.insert(t.end(), {0, ring(1, s + 1), ring(1, s)});
    for (int i = 1; i < rings - 1; ++i)
        for (int s = 0; s < segments; ++s)
            t.insert(t.end(), {ring(i, s), ring(i, s + 1), ring(i + 1, s), ring(i + 1, s), ring(i, s + 1),
                               ring(i + 1, s + 1)});
    for (int s = 0; s < segments; ++s) t.insert(t.end(), {last, ring(rings - 1, s), ring(rings - 1, s + 1)});
    m.setVertices(std::move(v));
    m.setTriangles(std::move(t));
}

// Makes (cells + 1) squared vertices centred on the origin, row by row: 10 cells give 121 vertices
// and 200 triangles. With size 10, `a` runs from -5 to 5.
void buildGrid(Mesh& m, float size, int cells, bool xz) {
    std::vector<Vector3> v;
    std::vector<int> t;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            float a = (static_cast<float>(i) / cells - 0.5f) * size, b = (static_cast<float>(j) / cells - 0.5f) * size;
            v.push_back(xz ? Vector3{a, 0, b} : Vector3{a, b, 0});
        }
    auto at = [&](int i, int j) { return j * (cells + 1) + i; };
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
            t.insert(t.end(), {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
    m.setVertices(std::move(v));
    m.setTriangles(std::move(t));
}

void buildCube(Mesh& m) {
    std::vector<Vector3> v;
    // Bits 0, 1 and 2 of i pick the x, y and z side, so corner 5 is (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    m.setVertices(std::move(v));
    // Two triangles per face, in the order -z, +z, -y, +y, -x, +x; the faces share the eight
    // corners.
    m.setTriangles({0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3,
                    5, 3, 7, 5});
}
}  // namespace

Mesh::Mesh(std::string name) { setName(std::move(name)); }

Mesh& Mesh::Create(std::string name) {
    auto& store = Runtime::Current().Service<MeshStore>();
    store.meshes.push_back(std::make_unique<Mesh>(std::move(name)));
    return *store.meshes.back();
}

Mesh& Mesh::Primitive(PrimitiveType type) {
    auto& store = Runtime::Current().Service<MeshStore>();
    // The enum value indexes this array and `names`, so a new shape needs room in both, in enum
    // order, and a case in the switch.
    Mesh*& slot = store.primitives[static_cast<std::size_t>(type)];
    if (slot) return *slot;
    static const char* names[] = {"Sphere", "Capsule", "Cube", "Plane", "Quad"};
    Mesh& m = Create(names[static_cast<int>(type)]);
    switch (type) {
        case PrimitiveType::Sphere: buildRoundShape(m, 0.5f, 0.0f); break;
        case PrimitiveType::Capsule: buildRoundShape(m, 0.5f, 0.5f); break;
        case PrimitiveType::Cube: buildCube(m); break;
        case PrimitiveType::Plane: buildGrid(m, 10.0f, 10, true); break;
        case PrimitiveType::Quad: buildGrid(m, 1.0f, 1, false); break;
    }
    slot = &m;
    return m;
}

void Mesh::setVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    // Only the upper limit needs a check, as setTriangles has already refused negative indices.
    // One index that is too high drops the whole list, and the loop must end there because
    // clearing invalidates it.
    for (int i : triangles_)
        if (i >= vertexCount()) {
            triangles_.clear();
            break;
        }
    RecalculateBounds();
}

void Mesh::setTriangles(std::vector<int> triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh '" + name() + "': " + std::to_string(triangles.size()) +
                   " triangle indices is not a multiple of three");
        return;
    }
    // The whole list is checked before anything is replaced. An empty list passes both checks and
    // removes all triangles.
    for (int i : triangles)
        if (i < 0 || i >= vertexCount()) {
            Log::Error("Mesh '" + name() + "': triangle index " + std::to_string(i) + " is outside its " +
                       std::to_string(vertexCount()) + " vertices");
            return;
        }
    triangles_ = std::move(triangles);
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from the first vertex rather than the origin keeps the origin out of the box of a
    // mesh that lies away from it.
    bounds_ = Bounds{vertices_.front(), {}};
    for (auto& p : vertices_) bounds_.Encapsulate(p);
}

}  // namespace engine
