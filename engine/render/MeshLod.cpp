/*
 * Thins a mesh's triangle lists by merging nearby vertices, without making new ones. Each vertex
 * is given one bone, each bone a box and each box a grid; within a cell one vertex replaces the
 * rest. These tables cover the whole mesh and are built first, then each sub-mesh is filtered
 * against them.
 */
#include "engine/render/MeshLod.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

namespace engine {
namespace {
// The strict comparison lets the lowest slot win a tie: weights 0.4, 0.4, 0.2, 0 give slot 0.
int heaviestBone(const BoneWeight& w) {
    std::size_t best = 0;
    for (std::size_t k = 1; k < 4; ++k)
        if (w.weight[k] > w.weight[best]) best = k;
    return w.boneIndex[best];
}
}  // namespace

std::vector<std::vector<int>> CoarserTriangles(const Mesh& mesh, int cells) {
    const auto& vertices = mesh.vertices();
    const auto& weights = mesh.boneWeights();
    const std::size_t n = vertices.size();
    std::vector<int> boneOf(n, 0);
    // Without exactly one weight entry per vertex, all vertices stay on bone 0 and share one box
    // and grid.
    if (weights.size() == n)
        for (std::size_t v = 0; v < n; ++v) boneOf[v] = heaviestBone(weights[v]);

    // Each bone's box at rest.
    std::map<int, std::pair<Vector3, Vector3>> boxes;
    for (std::size_t v = 0; v < n; ++v) {
        auto [it, added] = boxes.try_emplace(boneOf[v], vertices[v], vertices[v]);
        if (added) continue;
        Vector3& lo = it->second.first;
        Vector3& hi = it->second.second;
        const Vector3 p = vertices[v];
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    cells = std::max(cells, 1);
    std::map<std::tuple<int, int, int, int>, int> firstInCell;
    std::vector<int> standIn(n);
    for (std::size_t v = 0; v < n; ++v) {
        const auto& [low, high] = boxes[boneOf[v]];
        auto step = [&](float p, float lo, float hi) {
            const float size = hi - lo;
            // A flat axis has a single step, which avoids dividing by zero. The clamp keeps the
            // far face inside the grid: over 0 to 2 with 4 cells, 1.5 gives 3, and 2 gives 4,
            // clamped to 3.
            return size > 1e-6f ? std::min(static_cast<int>((p - lo) / size * static_cast<float>(cells)), cells - 1) : 0;
        };
        const Vector3 p = vertices[v];
        // The bone is part of the key, so vertices of different bones never merge, even at the
        // same position.
        const auto key = std::make_tuple(boneOf[v], step(p.x, low.x, high.x), step(p.y, low.y, high.y), step(p.z, low.z, high.z));
        standIn[v] = firstInCell.try_emplace(key, static_cast<int>(v)).first->second;
    }

    std::vector<std::vector<int>> out;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const SubMesh sub = mesh.subMesh(s);
        std::vector<int> kept;
        std::map<int, std::vector<int>> ownByBone;  // a bone's own triangles, should the grid leave it none
        std::map<int, bool> boneKept;
        for (int i = sub.indexStart; i + 2 < sub.indexStart + sub.indexCount; i += 3) {
            const int a = mesh.triangles()[static_cast<std::size_t>(i)], b = mesh.triangles()[static_cast<std::size_t>(i + 1)],
                      c = mesh.triangles()[static_cast<std::size_t>(i + 2)];
            // The first corner's bone owns the triangle, whichever bones the other corners follow.
            const int bone = boneOf[static_cast<std::size_t>(a)];
            const int sa = standIn[static_cast<std::size_t>(a)], sb = standIn[static_cast<std::size_t>(b)],
                      sc = standIn[static_cast<std::size_t>(c)];
            auto& own = ownByBone[bone];
            own.insert(own.end(), {a, b, c});
            if (sa == sb || sb == sc || sa == sc) continue;
            kept.insert(kept.end(), {sa, sb, sc});
            boneKept[bone] = true;
        }
        for (auto& [bone, own] : ownByBone)
            if (!boneKept[bone]) kept.insert(kept.end(), own.begin(), own.end());
        out.push_back(std::move(kept));
    }
    return out;
}

}  // namespace engine
