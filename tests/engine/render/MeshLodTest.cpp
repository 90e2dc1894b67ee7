/*
 * Builds a mesh from two balls of very different size, each a sub-mesh of its own on its own bone,
 * and checks the coarser triangle lists made from it. The helper appends to vertex and weight
 * lists that both balls share, but to a separate triangle list for each. The test then looks at
 * index counts and at the corners of the triangles that remain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/render/Mesh.h"
#include "engine/render/MeshLod.h"
#include "support/EngineFixture.h"

namespace engine {
namespace {

// A latitude-longitude ball of `around` x `rings` vertices on one bone, appended to the lists.
void addBall(std::vector<Vector3>& vertices, std::vector<BoneWeight>& weights, std::vector<int>& triangles, int bone,
             Vector3 centre, float radius, int around, int rings) {
    const int first = static_cast<int>(vertices.size());
    for (int r = 0; r < rings; ++r)
        for (int a = 0; a < around; ++a) {
            // The half step keeps the rings off the poles, where a whole ring would fall on one
            // point: 3 rings lie at 30, 90 and 150 degrees.
            const float lat = 3.14159f * (static_cast<float>(r) + 0.5f) / static_cast<float>(rings);
            const float lon = 6.28318f * static_cast<float>(a) / static_cast<float>(around);
            vertices.push_back(centre + Vector3{std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon)} * radius);
            BoneWeight w;
            w.boneIndex = {bone, 0, 0, 0};
            weights.push_back(w);
        }
    for (int r = 0; r + 1 < rings; ++r)
        for (int a = 0; a < around; ++a) {
            // The modulo joins the last column to the first: with 16 around, a = 15 puts q at
            // column 0 of the same ring.
            const int p = first + r * around + a, q = first + r * around + (a + 1) % around;
            triangles.insert(triangles.end(), {p, q, p + around, q, q + around, p + around});
        }
}

class MeshLod : public testing_support::EngineFixture {};

TEST_F(MeshLod, far_triangles_are_fewer_valid_and_every_part_keeps_some) {
    std::vector<Vector3> vertices;
    std::vector<BoneWeight> weights;
    std::vector<int> body, leg;
    addBall(vertices, weights, body, 0, {0, 1, 0}, 1.0f, 16, 12);
    addBall(vertices, weights, leg, 1, {0.5f, 0.2f, 0}, 0.04f, 4, 3);  // a small part with few triangles
    Mesh mesh;
    mesh.setVertices(vertices);
    mesh.setBoneWeights(weights);
    mesh.setSubMeshes({body, leg});

    const auto coarse = CoarserTriangles(mesh, 3);
    ASSERT_EQ(coarse.size(), 2u);
    EXPECT_GT(coarse[0].size(), 0u);
    // The body has 11 * 16 * 2 = 352 triangles, so this allows at most 117 of them.
    EXPECT_LT(coarse[0].size() * 3, body.size());
    EXPECT_EQ(coarse[1].size(), leg.size());
    for (const auto& tris : coarse) {
        ASSERT_EQ(tris.size() % 3, 0u);
        for (std::size_t i = 0; i < tris.size(); i += 3) {
            const std::set<int> corners{tris[i], tris[i + 1], tris[i + 2]};
            EXPECT_EQ(corners.size(), 3u) << "degenerate triangle at " << i;
            for (int v : corners) EXPECT_LT(v, static_cast<int>(vertices.size()));
        }
    }
}

}  // namespace
}  // namespace engine
