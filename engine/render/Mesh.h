#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Resources.h"

namespace engine {

enum class PrimitiveType { Sphere, Capsule, Cube, Plane, Quad };

// Geometry: vertices, triangles (three vertex indices each) and the box around the vertices.
class Mesh : public DataAsset {
public:
    Mesh() = default;
    explicit Mesh(std::string name);

    // Makes an empty mesh that lives until the runtime ends.
    static Mesh& Create(std::string name);
    // The runtime's one shared mesh of a primitive shape: cube 1 x 1 x 1, sphere of radius 0.5,
    // capsule 2 high (along y) with radius 0.5, quad 1 x 1 in the xy plane, plane 10 x 10 in the xz plane.
    static Mesh& Primitive(PrimitiveType type);

    const std::vector<Vector3>& vertices() const { return vertices_; }
    // Replaces the vertices (and drops triangles that no longer fit); the bounds follow.
    void setVertices(std::vector<Vector3> vertices);
    const std::vector<int>& triangles() const { return triangles_; }
    // Replaces the triangles; a list that is not a multiple of three or points past the vertices is
    // refused (logged) and the old triangles stay.
    void setTriangles(std::vector<int> triangles);
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    // The local box around the vertices (empty at the origin for no vertices).
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    Bounds bounds_;
};

// Holds the mesh that a MeshRenderer on the same object draws.
class MeshFilter : public Component {
public:
    using EngineComponent = MeshFilter;  // an engine component, not a game script
    // The mesh, or nullptr when none is set or it was destroyed.
    Mesh* sharedMesh() const { return mesh_.get(); }
    void setSharedMesh(Mesh* mesh) { mesh_ = Ref<Mesh>(mesh); }

private:
    Ref<Mesh> mesh_;
};

}  // namespace engine
