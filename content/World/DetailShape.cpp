/*
 * Appends simple solids and grass blades to three lists: positions, a colour for each position,
 * and triangles as indices into them. Several shapes can share one object because each call
 * appends after what is already there. The finished lists are copied into a mesh by into or
 * intoLitFromAbove, which leave the shape unchanged.
 */
#include "content/World/DetailShape.h"

#include <cmath>

#include "engine/render/Mesh.h"

namespace content {
using engine::Color;
using engine::Vector3;

int DetailShape::add(Vector3 p, Color colour) {
    v.push_back(p);
    c.push_back(colour);
    return static_cast<int>(v.size()) - 1;
}

void DetailShape::frustum(int sides, float r0, float y0, float r1, float y1, Color low, Color high, bool capTop, float turn,
                          Vector3 at) {
    // Taken before any vertex is added, so the indices below hold when the shape already has
    // vertices.
    const int base = static_cast<int>(v.size());
    for (int ring = 0; ring < 2; ++ring)
        for (int s = 0; s < sides; ++s) {
            const float a = turn + 2 * engine::Mathf::PI * static_cast<float>(s) / static_cast<float>(sides);
            const float r = ring ? r1 : r0;
            add(at + Vector3{std::cos(a) * r, ring ? y1 : y0, std::sin(a) * r}, ring ? high : low);
        }
    for (int s = 0; s < sides; ++s) {
        // The modulo joins the last face to the first corner: with 6 sides and base 0, s = 5 gives
        // a = 5, b = 0 and upper corners 11 and 6.
        const int a = base + s, b = base + (s + 1) % sides;
        t.insert(t.end(), {a, a + sides, b, b, a + sides, b + sides});
    }
    if (capTop) {
        const int centre = add(at + Vector3{0, y1, 0}, high);
        for (int s = 0; s < sides; ++s) t.insert(t.end(), {base + sides + s, centre, base + sides + (s + 1) % sides});
    }
}

// Adds triangles only: the caller must have added the vertices, the rings in one run right after
// `top`. With rings = 2 the middle loop does nothing and both caps share the one ring.
void DetailShape::ball(int top, int bottom, int rings, int sides) {
    auto at = [&](int i, int s) { return top + 1 + (i - 1) * sides + (s % sides); };
    for (int s = 0; s < sides; ++s) t.insert(t.end(), {top, at(1, s + 1), at(1, s)});
    for (int i = 1; i < rings - 1; ++i)
        for (int s = 0; s < sides; ++s)
            t.insert(t.end(), {at(i, s), at(i, s + 1), at(i + 1, s), at(i + 1, s), at(i, s + 1), at(i + 1, s + 1)});
    for (int s = 0; s < sides; ++s) t.insert(t.end(), {bottom, at(rings - 1, s), at(rings - 1, s + 1)});
}

void DetailShape::blades(int count, float height, float spread, Color root, Color tip, std::uint32_t seed) {
    for (int k = 0; k < count; ++k) {
        const float a = 2 * engine::Mathf::PI * static_cast<float>(k) / static_cast<float>(count) +
                        static_cast<float>((seed + k * 7) % 11) * 0.1f;
        // The remainder runs from 0 to 5, so blades stand at 0.7 to 1.0 of `height`.
        const float h = height * (0.7f + 0.06f * static_cast<float>((seed + k * 13) % 6));
        const Vector3 out{std::cos(a), 0, std::sin(a)}, side{-std::sin(a) * 0.04f, 0, std::cos(a) * 0.04f};
        const int i0 = add(out * spread - side, root), i1 = add(out * spread + side, root);
        const int i2 = add(out * (spread * 2.5f) + Vector3{0, h, 0}, tip);
        // The same three vertices wound both ways, so the blade has a face on either side.
        t.insert(t.end(), {i0, i2, i1, i1, i2, i0});
    }
}

void DetailShape::into(engine::Mesh& mesh, float crease) const {
    mesh.setVertices(v);
    mesh.setTriangles(t);
    mesh.setColors(c);
    mesh.RecalculateNormals(crease);
}

void DetailShape::intoLitFromAbove(engine::Mesh& mesh) const {
    mesh.setVertices(v);
    mesh.setTriangles(t);
    mesh.setColors(c);
    mesh.setNormals(std::vector<Vector3>(v.size(), Vector3{0, 1, 0}));
}

}  // namespace content
