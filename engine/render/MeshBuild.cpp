// The primitive shapes and smooth normals.
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

#include "engine/core/Runtime.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {
struct PrimitiveStore {
    // One slot per PrimitiveType, indexed by the enum's value. The pointers do not own their
    // meshes; the store behind Mesh::Create does.
    std::array<Mesh*, 5> primitives{};
};

// A latitude-longitude sphere of radius r whose upper half is lifted by `lift` and lower half lowered
// by it: lift 0 gives a sphere, lift > 0 a capsule.
void buildRoundShape(Mesh& m, float r, float lift) {
    // Two poles and 7 rings of 12 vertices make 86 vertices.
    constexpr int rings = 8, segments = 12;
    std::vector<Vector3> v;
    std::vector<int> t;
    v.push_back({0, r + lift, 0});
    for (int i = 1; i < rings; ++i) {
        float phi = Mathf::PI * static_cast<float>(i) / rings;
        // Ring 4 is the equator and stays at y 0. For the capsule (r 0.5, lift 0.5), ring 3 lies
        // at about 0.19 + 0.5 = 0.69 and ring 5 at -0.69, so the bands between them form the
        // straight side.
        float y = std::cos(phi) * r + (i < rings / 2 ? lift : (i > rings / 2 ? -lift : 0.0f));
        float rr = std::sin(phi) * r;
        for (int s = 0; s < segments; ++s) {
            float th = 2 * Mathf::PI * static_cast<float>(s) / segments;
            v.push_back({rr * std::cos(th), y, rr * std::sin(th)});
        }
    }
    v.push_back({0, -r - lift, 0});
    const int last = static_cast<int>(v.size()) - 1;
    // The 1 skips the top pole, and the modulo closes the ring: ring(2, 12) is 13, the same vertex
    // as ring(2, 0).
    auto ring = [&](int i, int s) { return 1 + (i - 1) * segments + (s % segments); };
    // The corner order makes the cross product taken in RecalculateNormals point outwards; the
    // bottom cap lists its ring corners the other way round for the same reason.
    for (int s = 0; s < segments; ++s) t.insert(t.end(), {0, ring(1, s + 1), ring(1, s)});
    for (int i = 1; i < rings - 1; ++i)
        for (int s = 0; s < segments; ++s)
            t.insert(t.end(), {ring(i, s), ring(i, s + 1), ring(i + 1, s), ring(i + 1, s), ring(i, s + 1),
                               ring(i + 1, s + 1)});
    for (int s = 0; s < segments; ++s) t.insert(t.end(), {last, ring(rings - 1, s), ring(rings - 1, s + 1)});
    // Vertices go first because setTriangles checks the indices against them.
    m.setVertices(std::move(v));
    m.setTriangles(std::move(t));
}

void buildGrid(Mesh& m, float size, int cells, bool xz) {
    std::vector<Vector3> v;
    std::vector<int> t;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            // Runs from -size/2 to size/2: with size 10 and 10 cells, i = 3 gives (0.3 - 0.5) * 10
            // = -2.
            float a = (static_cast<float>(i) / cells - 0.5f) * size, b = (static_cast<float>(j) / cells - 0.5f) * size;
            v.push_back(xz ? Vector3{a, 0, b} : Vector3{a, b, 0});
        }
    // Rows hold cells + 1 vertices, so with 10 cells at(2, 1) is 13. The winding below faces +y
    // for an xz grid and -z for an xy grid.
    auto at = [&](int i, int j) { return j * (cells + 1) + i; };
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
            t.insert(t.end(), {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
    m.setVertices(std::move(v));
    m.setTriangles(std::move(t));
}

void buildCube(Mesh& m) {
    std::vector<Vector3> v;
    // Bits 0, 1 and 2 of the index choose the side in x, y and z: corner 5 (binary 101) is (0.5,
    // -0.5, 0.5). The faces share these 8 corners until RecalculateNormals splits them.
    for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    m.setVertices(std::move(v));
    m.setTriangles({0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3,
                    5, 3, 7, 5});
}
// Texture coordinates from two of the position's axes, across the mesh's box.
void planarUv(Mesh& m, int a, int b) {
    const Bounds box = m.bounds();
    std::vector<Vector2> uv;
    auto axis = [](Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); };
    for (const Vector3& p : m.vertices()) {
        const float sa = axis(box.size(), a), sb = axis(box.size(), b);
        // Maps the box onto 0 to 1: x = -2 on the 10-wide plane gives (-2 + 5) / 10 = 0.3. An axis
        // without extent gives 0 instead of dividing by zero.
        uv.push_back({sa > 0 ? (axis(p, a) - axis(box.min(), a)) / sa : 0, sb > 0 ? (axis(p, b) - axis(box.min(), b)) / sb : 0});
    }
    m.setUv(std::move(uv));
}

using PositionKey = std::tuple<long, long, long>;
PositionKey keyOf(Vector3 p) {
    // Rounds to steps of 0.00001 units, so positions that differ only by float noise usually share
    // a key: 0.25 and 0.250001 both give 25000.
    constexpr float q = 1e5f;
    return {std::lround(p.x * q), std::lround(p.y * q), std::lround(p.z * q)};
}
}  // namespace

Mesh& Mesh::Primitive(PrimitiveType type) {
    auto& store = Runtime::Current().Service<PrimitiveStore>();
    Mesh*& slot = store.primitives[static_cast<std::size_t>(type)];
    if (slot) return *slot;
    // The order must match PrimitiveType, whose value indexes this list.
    static const char* names[] = {"Sphere", "Capsule", "Cube", "Plane", "Quad"};
    Mesh& m = Create(names[static_cast<int>(type)]);
    switch (type) {
        case PrimitiveType::Sphere: buildRoundShape(m, 0.5f, 0.0f); planarUv(m, 0, 1); m.RecalculateNormals(); break;
        case PrimitiveType::Capsule: buildRoundShape(m, 0.5f, 0.5f); planarUv(m, 0, 1); m.RecalculateNormals(); break;
        // Cube faces meet at 90 degrees, so a crease of 60 keeps them flat and turns 8 corners
        // into 24 vertices, three per corner. Texture coordinates are set beforehand so that the
        // split copies them.
        case PrimitiveType::Cube: buildCube(m); planarUv(m, 0, 1); m.RecalculateNormals(60); break;
        case PrimitiveType::Plane: buildGrid(m, 10.0f, 10, true); planarUv(m, 0, 2); m.RecalculateNormals(); break;
        case PrimitiveType::Quad: buildGrid(m, 1.0f, 1, false); planarUv(m, 0, 1); m.RecalculateNormals(); break;
    }
    slot = &m;
    return m;
}

void Mesh::RecalculateNormals(float creaseAngle) {
    const std::size_t faces = triangles_.size() / 3;
    if (vertices_.empty()) return;
    // The cross product's length is twice the triangle's area, so summing `area` weights large
    // faces more. `unit` holds only the direction, for the angle test.
    std::vector<Vector3> area(faces), unit(faces);
    for (std::size_t f = 0; f < faces; ++f) {
        const Vector3 a = vertices_[static_cast<std::size_t>(triangles_[f * 3])];
        const Vector3 b = vertices_[static_cast<std::size_t>(triangles_[f * 3 + 1])];
        const Vector3 c = vertices_[static_cast<std::size_t>(triangles_[f * 3 + 2])];
        // Clockwise triangles seen from the front (the engine's left-handed winding) face this way.
        area[f] = Vector3::Cross(b - a, c - a);
        unit[f] = area[f].normalized();
    }
    // The faces around each position (vertices at one place count as one, across seams).
    std::map<PositionKey, std::vector<std::size_t>> around;
    for (std::size_t f = 0; f < faces; ++f)
        for (int c = 0; c < 3; ++c) {
            auto& list = around[keyOf(vertices_[static_cast<std::size_t>(triangles_[f * 3 + c])])];
            // A face with two corners at one position would otherwise count twice there. Faces are
            // visited in rising order, so comparing with the last entry is enough.
            if (list.empty() || list.back() != f) list.push_back(f);
        }

    if (creaseAngle >= 180.0f) {
        // Up is the fallback for a vertex that no triangle touches or whose face normals cancel
        // out. This branch keeps the vertex count and numbering.
        std::vector<Vector3> normals(vertices_.size(), Vector3{0, 1, 0});
        for (std::size_t v = 0; v < vertices_.size(); ++v) {
            auto it = around.find(keyOf(vertices_[v]));
            if (it == around.end()) continue;
            Vector3 sum{};
            for (std::size_t f : it->second) sum = sum + area[f];
            if (sum.sqrMagnitude() > 0) normals[v] = sum.normalized();
        }
        normals_ = std::move(normals);
        changed();
        return;
    }

    // Corner normals from the faces within the crease; corners of one vertex with the same normal
    // share it, the others become copies of the vertex.
    const float minCos = std::cos(creaseAngle * Mathf::Deg2Rad);
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<BoneWeight> weights;
    std::vector<int> triangles(triangles_.size());
    // Maps an original vertex and a rounded normal to its new index. Keeping the original index in
    // the key stops vertices at one place from merging when their texture coordinates or weights
    // may differ.
    std::map<std::tuple<int, PositionKey>, int> made;
    for (std::size_t f = 0; f < faces; ++f)
        for (int c = 0; c < 3; ++c) {
            const int v = triangles_[f * 3 + static_cast<std::size_t>(c)];
            const auto vi = static_cast<std::size_t>(v);
            Vector3 sum{};
            // At 60 degrees minCos is 0.5: the other triangle of the same cube side has dot
            // product 1 and counts, a neighbouring side has 0 and does not. The small tolerance
            // keeps coplanar faces together when rounding puts their dot product just below 1.
            for (std::size_t g : around[keyOf(vertices_[vi])])
                if (Vector3::Dot(unit[f], unit[g]) >= minCos - 1e-6f) sum = sum + area[g];
            const Vector3 n = sum.sqrMagnitude() > 0 ? sum.normalized() : Vector3{0, 1, 0};
            // The factor of 100 makes the key finer, so normals are told apart in steps of
            // 0.0000001.
            auto key = std::make_tuple(v, keyOf(n * 100.0f));
            auto found = made.find(key);
            int index;
            if (found != made.end()) {
                index = found->second;
            } else {
                // New vertices are numbered in the order corners first need them; a vertex that no
                // triangle uses is not carried over.
                index = static_cast<int>(positions.size());
                made.emplace(key, index);
                positions.push_back(vertices_[vi]);
                normals.push_back(n);
                if (!uv_.empty()) uv.push_back(uv_[vi]);
                if (!colors_.empty()) colors.push_back(colors_[vi]);
                if (!boneWeights_.empty()) weights.push_back(boneWeights_[vi]);
            }
            triangles[f * 3 + static_cast<std::size_t>(c)] = index;
        }
    // The members are replaced directly because setVertices would compare the new count with the
    // old lists and drop them. Sub-meshes stay valid, as the triangles keep their order and
    // number; the bounds have to be refreshed by hand.
    vertices_ = std::move(positions);
    normals_ = std::move(normals);
    uv_ = std::move(uv);
    colors_ = std::move(colors);
    boneWeights_ = std::move(weights);
    triangles_ = std::move(triangles);
    RecalculateBounds();
    changed();
}

}  // namespace engine
