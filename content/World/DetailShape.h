#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Mesh;
}

namespace content {

// Gathers the triangles of a small scenery mesh (a tree, a rock, a tuft) with a colour per vertex;
// built into a mesh at the end.
struct DetailShape {
    std::vector<engine::Vector3> v;
    std::vector<engine::Color> c;
    std::vector<int> t;

    int add(engine::Vector3 p, engine::Color colour);
    // A ring-to-ring cone or prism around y: `sides` faces from radius r0 at y0 to r1 at y1, its first
    // corner turned by `turn` radians and the whole moved by `at`; closed on top when asked.
    void frustum(int sides, float r0, float y0, float r1, float y1, engine::Color low, engine::Color high, bool capTop,
                 float turn = 0, engine::Vector3 at = {});
    // Joins a ball laid out as a top vertex, rings - 1 rings of `sides` vertices and a bottom vertex.
    void ball(int top, int bottom, int rings, int sides);
    // Two-sided blades standing out from the middle, dark at the root and light at the tip.
    void blades(int count, float height, float spread, engine::Color root, engine::Color tip, std::uint32_t seed);
    void into(engine::Mesh& mesh, float crease) const;
    // Blades of grass are lit as the ground under them is: every normal points up.
    void intoLitFromAbove(engine::Mesh& mesh) const;
};

}  // namespace content
