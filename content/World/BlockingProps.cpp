#include "content/World/BlockingProps.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"

namespace content {
namespace {
using engine::Vector3;

// The part of a prop mesh that blocks, at scale 1: half its width across (x) and along (z), and its
// top. Trunks are the stem under the crown (an animal passes under the crown); a rock's box lies a
// little inside its outline, since the animal's own collider adds its radius.
struct Blocker {
    const char* mesh;
    bool round;
    float halfAcross, halfAlong, top;
    float minScale;  // smaller ones are stepped over or round
};
constexpr Blocker kBlockers[] = {
    {.mesh = "World/Details/Pine", .round = true, .halfAcross = 0.3f, .halfAlong = 0.3f, .top = 3.0f, .minScale = 0},
    {.mesh = "World/Details/Broadleaf", .round = true, .halfAcross = 0.32f, .halfAlong = 0.32f, .top = 3.2f, .minScale = 0},
    {.mesh = "World/Details/Acacia", .round = true, .halfAcross = 0.3f, .halfAlong = 0.3f, .top = 3.6f, .minScale = 0},
    {.mesh = "World/Details/Rock", .round = false, .halfAcross = 1.25f, .halfAlong = 0.95f, .top = 0.85f, .minScale = 1.2f},
};
// Every block reaches this far under the ground at its base, so that on a slope no gap opens under its
// downhill side (metres).
constexpr float kBelowGround = 1.5f;

// The side of the squares the colliders are grouped by (metres).
constexpr float kSquare = 256;
// How tall the boxes the navigation bake takes out stand above the ground (metres).
constexpr float kNavTop = 12;

// Adds a prop's block to a triangle mesh whose origin lies at `origin`: for a trunk a six-sided
// prism whose flats lie at its radius (an animal walking into it off its middle slides round it as
// round a trunk), for a rock a box; the sides and the top. The bottom, under the ground, is left out:
// nothing comes from there, and the physics world builds its mesh trees on the main thread while the
// map opens, at a cost that grows with the triangles.
void addBlock(const PropBlock& p, Vector3 origin, std::vector<Vector3>& vertices, std::vector<int>& indices) {
    const engine::Quaternion turn = engine::Quaternion::Euler(0, p.yaw, 0);
    const Vector3 foot = p.base - origin - Vector3{0, p.bottom, 0};
    const int sides = p.round ? 6 : 4;
    const int first = static_cast<int>(vertices.size());
    for (int k = 0; k < sides; ++k) {
        Vector3 out;
        if (p.round) {
            const float a = 2 * engine::Mathf::PI * static_cast<float>(k) / static_cast<float>(sides);
            const float r = p.size.x * 0.5f / std::cos(engine::Mathf::PI / static_cast<float>(sides));
            out = {std::cos(a) * r, 0, std::sin(a) * r};
        } else {
            const float sx = (k == 0 || k == 3) ? -1.0f : 1.0f, sz = k < 2 ? -1.0f : 1.0f;
            out = {sx * p.size.x * 0.5f, 0, sz * p.size.z * 0.5f};
        }
        vertices.push_back(foot + turn * out);
        vertices.push_back(foot + turn * out + Vector3{0, p.size.y, 0});
    }
    for (int k = 0; k < sides; ++k) {
        const int a = first + 2 * k, b = first + 2 * ((k + 1) % sides);
        indices.insert(indices.end(), {a, a + 1, b, b, a + 1, b + 1});
    }
    for (int k = 1; k + 1 < sides; ++k) indices.insert(indices.end(), {first + 1, first + 2 * (k + 1) + 1, first + 2 * k + 1});
}

// The kind of block a prototype makes (nullptr: none), whatever its size.
const Blocker* blockerOf(const engine::TerrainPrototype& prototype) {
    for (const Blocker& b : kBlockers)
        if (prototype.mesh == b.mesh) return &b;
    return nullptr;
}
}  // namespace

bool PropBlocks(const engine::TerrainPrototype& prototype, float widthScale) {
    const Blocker* b = blockerOf(prototype);
    return b && widthScale >= b->minScale;
}

std::vector<PropBlock> BlockingProps(const engine::TerrainData& data, Vector3 terrainPosition) {
    std::vector<PropBlock> out;
    // Each prototype's kind once: a map has tens of thousands of tufts.
    std::vector<const Blocker*> kinds;
    for (const auto& prototype : data.treePrototypes()) kinds.push_back(blockerOf(prototype));
    const Vector3 size = data.size();
    for (const engine::TreeInstance& t : data.treeInstances()) {
        if (t.prototypeIndex < 0 || t.prototypeIndex >= static_cast<int>(kinds.size())) continue;
        const Blocker* b = kinds[static_cast<std::size_t>(t.prototypeIndex)];
        if (!b || t.widthScale < b->minScale) continue;
        // Where the window draws it: on the surface at its normalised position.
        const float u = engine::Mathf::Clamp01(t.position.x), v = engine::Mathf::Clamp01(t.position.z);
        const Vector3 base = terrainPosition + Vector3{u * size.x, data.GetInterpolatedHeight(u, v), v * size.z};
        out.push_back({.base = base,
                       .size = {2 * b->halfAcross * t.widthScale, b->top * t.heightScale + kBelowGround,
                                2 * b->halfAlong * t.widthScale},
                       .bottom = kBelowGround,
                       .yaw = t.rotation,
                       .round = b->round});
    }
    return out;
}

std::vector<engine::NavMeshBuildBox> PropObstacles(const std::vector<PropBlock>& props, float cellSize) {
    // The bake takes the ground out under a box where the box covers a cell's centre, and a trunk is
    // much thinner than a cell. A square two cells across, kept square to the grid, always covers
    // four centres (one cell's hole the bake's outline simplification can smooth away); a turned box
    // needs sides of two cells' diagonal for that.
    // And the bake lets agents step up as far as its slope allows from cell to cell (metres, not
    // centimetres, on coarse cells): a box top within that of the ground would become a floor joined
    // to it. So every box stands kNavTop tall, out of reach.
    const float square = cellSize * 2.02f, turned = cellSize * 2.84f;
    std::vector<engine::NavMeshBuildBox> out;
    out.reserve(props.size());
    for (const PropBlock& p : props) {
        const float least = p.round ? square : turned;
        const float height = std::max(p.size.y - p.bottom, kNavTop) + p.bottom;
        out.push_back({.center = p.base + Vector3{0, height * 0.5f - p.bottom, 0},
                       .size = {std::max(p.size.x, least), height, std::max(p.size.z, least)},
                       .rotation = p.round ? engine::Quaternion::identity() : engine::Quaternion::Euler(0, p.yaw, 0)});
    }
    return out;
}

engine::SceneObject& AddPropColliders(const std::vector<PropBlock>& props) {
    auto& root = engine::SceneObject::Create("Props");
    const int layer = engine::LayerMask::NameToLayer("Tree");
    root.setLayer(layer);
    // One static triangle mesh per square of the map rather than a collider per prop: the physics
    // world's pose pass costs per collider every step, and a map has a couple of thousand props (a box
    // per large rock alone made the default frame an eighth slower). A mesh is hollow: a body put
    // down inside a rock would stay in it, so whatever puts bodies down moves its point beside the
    // prop first (game::OffBlockingProps).
    std::map<std::pair<int, int>, std::vector<const PropBlock*>> squares;
    for (const PropBlock& p : props)
        squares[{static_cast<int>(std::floor(p.base.x / kSquare)), static_cast<int>(std::floor(p.base.z / kSquare))}]
            .push_back(&p);
    for (const auto& [at, inside] : squares) {
        const Vector3 origin{static_cast<float>(at.first) * kSquare, 0, static_cast<float>(at.second) * kSquare};
        std::vector<Vector3> vertices;
        std::vector<int> indices;
        for (const PropBlock* p : inside) addBlock(*p, origin, vertices, indices);
        auto& square = engine::SceneObject::Create(
            "Props " + std::to_string(at.first) + "," + std::to_string(at.second), &root);
        square.setLayer(layer);
        square.transform().setPosition(origin);
        square.AddComponent<engine::MeshCollider>().SetTriangles(std::move(vertices), std::move(indices));
    }
    return root;
}

}  // namespace content
