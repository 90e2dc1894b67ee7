#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Matrix4x4.h"
#include "engine/scene/Resources.h"

namespace engine {

class Transform;

enum class PrimitiveType { Sphere, Capsule, Cube, Plane, Quad };

// Up to four bones moving one vertex; the weights of a skinned vertex sum to 1 (unused slots weigh 0).
struct BoneWeight {
    std::array<int, 4> boneIndex{0, 0, 0, 0};
    std::array<float, 4> weight{1, 0, 0, 0};
};

// A run of the index list drawn with one material slot.
struct SubMesh {
    int indexStart = 0;
    int indexCount = 0;
};

// A bone of the mesh's skeleton at rest, relative to its parent (or to the mesh for a root bone).
struct MeshBone {
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 for a root
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale{1, 1, 1};
};

// Geometry: vertices with optional normals, texture coordinates, colours and bone weights; triangles
// (three vertex indices each) in one or more sub-meshes (one per material slot); for a skinned mesh the
// bones by name, their rest skeleton and bind poses. The bounds follow the vertices.
//
// Loaded from a data asset (format in docs/engine-render.md, "Mesh asset"):
//   {"type": "Mesh", "vertices": [x, y, z, ...], "normals": [...], "creaseAngle": 60, "uv": [u, v, ...],
//    "colors": [r, g, b, a, ...], "subMeshes": [[0, 1, 2, ...], ...] (or "triangles": [...]),
//    "bones": [{"name": "Hips", "parent": "", "position": [..], "rotation": [x, y, z, w], "scale": [..]}],
//    "boneIndices": [4 per vertex], "boneWeights": [4 per vertex], "bindposes": [16 per bone]}
// A field that does not fit (wrong count, index out of range, weights of a vertex summing to 0) refuses
// the file naming the field.
class Mesh : public DataAsset {
public:
    Mesh() = default;
    explicit Mesh(std::string name);

    // Makes an empty mesh that lives until the runtime ends.
    static Mesh& Create(std::string name);
    // The runtime's one shared mesh of a primitive shape: cube 1 x 1 x 1, sphere of radius 0.5,
    // capsule 2 high (along y) with radius 0.5, quad 1 x 1 in the xy plane, plane 10 x 10 in the xz plane.
    // Primitives carry smooth normals (the cube's faces are flat) and texture coordinates.
    static Mesh& Primitive(PrimitiveType type);

    const std::vector<Vector3>& vertices() const { return vertices_; }
    // Replaces the vertices (dropping triangles that no longer fit and per-vertex lists of another
    // length); the bounds follow.
    void setVertices(std::vector<Vector3> vertices);
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // Per-vertex lists: empty, or one entry per vertex (a list of another length is refused, logged).
    const std::vector<Vector3>& normals() const { return normals_; }
    void setNormals(std::vector<Vector3> normals);  // normalised here
    const std::vector<Vector2>& uv() const { return uv_; }
    void setUv(std::vector<Vector2> uv);
    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> colors);
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    // Weights are scaled to sum to 1; a vertex whose weights sum to 0 is refused (logged).
    void setBoneWeights(std::vector<BoneWeight> weights);

    // Smooth normals: each corner averages the faces around its position (area weighted) that meet
    // its own face at no more than `creaseAngle` degrees. Below 180, vertices on sharper edges are
    // split so each side keeps its own normal (the other per-vertex lists are copied along).
    void RecalculateNormals(float creaseAngle = 180.0f);

    // All triangle indices, the sub-meshes one after another.
    const std::vector<int>& triangles() const { return triangles_; }
    // Replaces the triangles with one sub-mesh; a list that is not a multiple of three or points past
    // the vertices is refused (logged) and the old triangles stay.
    void setTriangles(std::vector<int> triangles);
    // One index list per sub-mesh (material slot), checked as setTriangles does.
    void setSubMeshes(const std::vector<std::vector<int>>& subMeshes);
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    SubMesh subMesh(int index) const { return subMeshes_.at(static_cast<std::size_t>(index)); }

    // Skinning: bone names in bind order (the skinned renderer finds its bones by these names), the
    // rest skeleton (optional; used to build bone objects) and one bind pose per bone: the matrix
    // that carries a mesh-space vertex into the bone's space at rest.
    const std::vector<std::string>& boneNames() const { return boneNames_; }
    const std::vector<MeshBone>& skeleton() const { return skeleton_; }
    const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }
    // Sets the skeleton, its names and bind poses worked out from the rest pose.
    void setSkeleton(std::vector<MeshBone> bones);
    void setBindposes(std::vector<Matrix4x4> bindposes);
    int boneCount() const { return static_cast<int>(bindposes_.size()); }
    // Per bone, the box (in the bone's own space) around the vertices it moves; empty for a bone that
    // moves none. Posed bounds are these boxes carried by the posed bones.
    const std::vector<Bounds>& boneBounds() const;
    // Per bone, whether any vertex weighs on it.
    bool boneMovesVertices(int bone) const;

    // The local box around the vertices (empty at the origin for no vertices).
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Grows on every change, so copies kept elsewhere (on the GPU) know when to follow.
    std::uint64_t version() const { return version_; }

    // Reads a mesh asset; throws JsonFieldError naming the first field that does not fit.
    void FromJson(const nlohmann::json& j) override;

private:
    void changed();

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<int> triangles_;
    std::vector<SubMesh> subMeshes_;
    std::vector<std::string> boneNames_;
    std::vector<MeshBone> skeleton_;
    std::vector<Matrix4x4> bindposes_;
    mutable std::vector<Bounds> boneBounds_;
    mutable std::vector<bool> boneUsed_;
    mutable bool boneBoundsDirty_ = true;
    Bounds bounds_;
    std::uint64_t version_ = 1;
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
