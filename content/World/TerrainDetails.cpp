/*
 * Builds four low-poly meshes in code and stores them as resources under fixed paths.
 * AddTerrainDetailMeshes walks a table that pairs a path with a build function, skips paths that
 * already load, and hands the new mesh to Resources. A build function collects its vertices and
 * triangles in a DetailShape and writes them to the mesh as its last step. The uneven shapes come
 * from Hash01 with fixed seeds, so a mesh comes out the same on each run.
 */
#include "content/World/TerrainDetails.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "content/World/DetailShape.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Resources.h"
#include "engine/util/Hash.h"

namespace content {
namespace {
using engine::Color;
using engine::Vector2;
using engine::Vector3;

constexpr const char* kPine = "World/Details/Pine";
constexpr const char* kBroadleaf = "World/Details/Broadleaf";
constexpr const char* kRock = "World/Details/Rock";
constexpr const char* kGrass = "World/Details/GrassTuft";

void makePine(engine::Mesh& m) {
    DetailShape b;
    const Color bark{0.36f, 0.25f, 0.16f, 1};
    b.frustum(6, 0.28f, 0, 0.2f, 2.2f, bark, bark, false);
    const Color dark{0.13f, 0.33f, 0.18f, 1}, light{0.22f, 0.46f, 0.25f, 1};
    float y = 1.6f, r = 2.2f;
    for (int tier = 0; tier < 3; ++tier) {
        // The cones start at y 1.6, 3.5 and 5.4 and end at 4.4, 6.0 and 7.6, so the top of a tier
        // reaches above the base of the next and no gap shows.
        b.frustum(7, r, y, 0.05f, y + 2.8f - static_cast<float>(tier) * 0.3f, dark, light, true, static_cast<float>(tier) * 0.4f);
        y += 1.9f;
        r *= 0.72f;
    }
    b.into(m, 45);
}

void makeBroadleaf(engine::Mesh& m) {
    DetailShape b;
    const Color bark{0.40f, 0.29f, 0.18f, 1};
    b.frustum(6, 0.3f, 0, 0.22f, 2.6f, bark, bark, false);
    // A lumpy crown: a ball of rings, each vertex pushed in or out a little.
    const Color leaf{0.24f, 0.50f, 0.20f, 1}, leafTop{0.38f, 0.62f, 0.26f, 1};
    const int rings = 5, sides = 8;
    const Vector3 centre{0, 4.2f, 0};
    const float radius = 2.3f;
    // ball gets just the two pole indices and the counts, so the ring vertices go in as one run,
    // ring by ring, between the poles.
    const int top = b.add(centre + Vector3{0, radius, 0}, leafTop);
    for (int i = 1; i < rings; ++i)
        for (int s = 0; s < sides; ++s) {
            const float phi = engine::Mathf::PI * static_cast<float>(i) / rings;
            // Odd rings are shifted by half a step, 22.5 degrees with 8 sides, which staggers the
            // vertices of neighbouring rings.
            const float th = 2 * engine::Mathf::PI * (static_cast<float>(s) + 0.5f * static_cast<float>(i % 2)) / sides;
            const float r = radius * (0.85f + 0.3f * engine::Hash01(static_cast<std::uint32_t>(i * 31 + s)));
            b.add(centre + Vector3{std::sin(phi) * std::cos(th) * r, std::cos(phi) * r * 0.85f, std::sin(phi) * std::sin(th) * r},
                  Color::Lerp(leaf, leafTop, 1 - static_cast<float>(i) / rings));
        }
    const int bottom = b.add(centre - Vector3{0, radius * 0.7f, 0}, leaf);
    b.ball(top, bottom, rings, sides);
    b.into(m, 40);
}

void makeRock(engine::Mesh& m) {
    DetailShape b;
    const Color grey{0.50f, 0.49f, 0.46f, 1}, pale{0.62f, 0.60f, 0.56f, 1};
    const int rings = 4, sides = 7;
    const int top = b.add({0, 0.9f, 0}, pale);
    for (int i = 1; i < rings; ++i)
        for (int s = 0; s < sides; ++s) {
            const float phi = engine::Mathf::PI * static_cast<float>(i) / rings;
            const float th = 2 * engine::Mathf::PI * static_cast<float>(s) / sides;
            // The seed differs for all 21 ring vertices, so no two are pushed by the same draw.
            const float r = 0.8f + 0.4f * engine::Hash01(static_cast<std::uint32_t>(i * 17 + s * 5 + 3));
            b.add({std::sin(phi) * std::cos(th) * r * 1.3f, std::cos(phi) * r * 0.7f + 0.25f, std::sin(phi) * std::sin(th) * r},
                  Color::Lerp(grey, pale, engine::Hash01(static_cast<std::uint32_t>(i * 7 + s))));
        }
    // Lies below the origin, so a rock placed at ground height is sunk in a little.
    const int bottom = b.add({0, -0.3f, 0}, grey);
    b.ball(top, bottom, rings, sides);
    b.into(m, 20);
}

void makeGrassTuft(engine::Mesh& m) {
    // Blades leaning out from the middle, dark at the root and light at the tip, lit from above.
    DetailShape b;
    const Color root{0.22f, 0.42f, 0.16f, 1}, tip{0.52f, 0.70f, 0.30f, 1};
    for (int k = 0; k < 7; ++k) {
        const float a = 2 * engine::Mathf::PI * static_cast<float>(k) / 7 + 0.3f * engine::Hash01(static_cast<std::uint32_t>(k));
        const float h = 0.35f + 0.25f * engine::Hash01(static_cast<std::uint32_t>(k + 20));
        // side stands at right angles to out, so adding and subtracting it gives the blade a root
        // 0.1 wide.
        const Vector3 out{std::cos(a), 0, std::sin(a)}, side{-std::sin(a) * 0.05f, 0, std::cos(a) * 0.05f};
        const int i0 = b.add(out * 0.05f - side, root), i1 = b.add(out * 0.05f + side, root);
        const int i2 = b.add(out * 0.22f + Vector3{0, h, 0}, tip);
        b.t.insert(b.t.end(), {i0, i2, i1});
    }
    b.intoLitFromAbove(m);
}
}  // namespace

void AddTerrainDetailMeshes() {
    struct Kind {
        const char* path;
        void (*build)(engine::Mesh&);
    };
    for (Kind k : {Kind{kPine, makePine}, Kind{kBroadleaf, makeBroadleaf}, Kind{kRock, makeRock}, Kind{kGrass, makeGrassTuft}}) {
        if (engine::Resources::Load<engine::Mesh>(k.path)) continue;
        // The mesh is named by the last part of its path: "World/Details/Pine" gives "Pine".
        auto mesh = std::make_unique<engine::Mesh>(std::string(k.path).substr(std::string(k.path).rfind('/') + 1));
        k.build(*mesh);
        engine::Resources::Add(k.path, std::move(mesh));
    }
}

}  // namespace content
