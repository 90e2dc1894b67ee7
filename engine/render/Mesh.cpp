/*
 * Stores mesh geometry and keeps its parts consistent as they are replaced. Setters for per-vertex
 * lists and triangles check the input against the current vertex count, and a refused list is
 * logged while the old data stays, so vertices go in before the lists that depend on them. An
 * accepted change ends in changed(), which raises the version and marks the per-bone boxes stale;
 * boneBounds() rebuilds those when next asked. Meshes made with Create belong to the current
 * runtime's store.
 */
#include "engine/render/Mesh.h"

#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
struct MeshStore {
    // Held by pointer so that a reference handed out by Create stays valid when the vector grows.
    std::vector<std::unique_ptr<Mesh>> meshes;
};

bool checkIndices(const Mesh& m, const std::vector<int>& triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh '" + m.name() + "': " + std::to_string(triangles.size()) +
                   " triangle indices is not a multiple of three");
        return false;
    }
    for (int i : triangles)
        if (i < 0 || i >= m.vertexCount()) {
            Log::Error("Mesh '" + m.name() + "': triangle index " + std::to_string(i) + " is outside its " +
                       std::to_string(m.vertexCount()) + " vertices");
            return false;
        }
    return true;
}

template <class T>
bool fits(const Mesh& m, const std::vector<T>& list, const char* what) {
    // An empty list passes, which is how a caller removes an optional per-vertex list.
    if (list.empty() || static_cast<int>(list.size()) == m.vertexCount()) return true;
    Log::Error("Mesh '" + m.name() + "': " + std::to_string(list.size()) + " " + what + " for " +
               std::to_string(m.vertexCount()) + " vertices");
    return false;
}
}  // namespace

Mesh::Mesh(std::string name) { setName(std::move(name)); }

Mesh& Mesh::Create(std::string name) {
    auto& store = Runtime::Current().Service<MeshStore>();
    store.meshes.push_back(std::make_unique<Mesh>(std::move(name)));
    return *store.meshes.back();
}

void Mesh::changed() {
    ++version_;
    boneBoundsDirty_ = true;
}

void Mesh::setVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    // One index past the end discards the whole triangle list: going from 4 vertices to 3 while a
    // triangle uses index 3 leaves no triangles and no sub-meshes.
    for (int i : triangles_)
        if (i >= vertexCount()) {
            triangles_.clear();
            subMeshes_.clear();
            break;
        }
    auto drop = [&](auto& list) {
        if (static_cast<int>(list.size()) != vertexCount()) list.clear();
    };
    drop(normals_);
    drop(uv_);
    drop(colors_);
    drop(boneWeights_);
    RecalculateBounds();
    changed();
}

void Mesh::setNormals(std::vector<Vector3> normals) {
    if (!fits(*this, normals, "normals")) return;
    for (auto& n : normals) {
        float len = n.magnitude();
        // A normal too short to divide by becomes straight up.
        n = len > 1e-12f ? n / len : Vector3{0, 1, 0};
    }
    normals_ = std::move(normals);
    changed();
}

void Mesh::setUv(std::vector<Vector2> uv) {
    if (!fits(*this, uv, "texture coordinates")) return;
    uv_ = std::move(uv);
    changed();
}

void Mesh::setColors(std::vector<Color> colors) {
    if (!fits(*this, colors, "colours")) return;
    colors_ = std::move(colors);
    changed();
}

void Mesh::setBoneWeights(std::vector<BoneWeight> weights) {
    if (!fits(*this, weights, "bone weights")) return;
    for (std::size_t v = 0; v < weights.size(); ++v) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) {
            if (weights[v].weight[k] < 0 || weights[v].boneIndex[k] < 0) {
                Log::Error("Mesh '" + name() + "': vertex " + std::to_string(v) + " has a negative bone weight or index");
                return;
            }
            sum += weights[v].weight[k];
        }
        if (sum <= 0) {
            Log::Error("Mesh '" + name() + "': the bone weights of vertex " + std::to_string(v) + " sum to 0");
            return;
        }
        // Weights 2, 1, 1, 0 sum to 4 and become 0.5, 0.25, 0.25, 0. The scaling works on the
        // by-value argument, so a later vertex that is refused leaves boneWeights_ as it was.
        for (float& w : weights[v].weight) w /= sum;
    }
    boneWeights_ = std::move(weights);
    changed();
}

void Mesh::setTriangles(std::vector<int> triangles) {
    if (!checkIndices(*this, triangles)) return;
    // The size has to be read before the list is moved from.
    subMeshes_ = {SubMesh{0, static_cast<int>(triangles.size())}};
    triangles_ = std::move(triangles);
    changed();
}

void Mesh::setSubMeshes(const std::vector<std::vector<int>>& subMeshes) {
    // All lists are checked before anything is cleared, so one bad list leaves the old sub-meshes
    // whole.
    for (auto& list : subMeshes)
        if (!checkIndices(*this, list)) return;
    triangles_.clear();
    subMeshes_.clear();
    for (auto& list : subMeshes) {
        // The start is the index count so far: lists of 6 and 3 indices give the runs {0, 6} and
        // {6, 3}.
        subMeshes_.push_back({static_cast<int>(triangles_.size()), static_cast<int>(list.size())});
        triangles_.insert(triangles_.end(), list.begin(), list.end());
    }
    changed();
}

void Mesh::setSkeleton(std::vector<MeshBone> bones) {
    std::vector<Matrix4x4> world(bones.size());
    std::vector<Matrix4x4> bind(bones.size());
    boneNames_.clear();
    for (std::size_t i = 0; i < bones.size(); ++i) {
        auto& b = bones[i];
        if (b.parent >= static_cast<int>(i)) b.parent = -1;  // parents come first; anything else is a root
        Matrix4x4 local = Matrix4x4::TRS(b.localPosition, b.localRotation.Normalized(), b.localScale);
        // A parent's matrix is ready because its index is lower. A root at y 1 with a child at
        // local y 2, unrotated and unscaled, puts the child at y 3, and the child's bind pose
        // carries (0, 3, 0) to the origin.
        world[i] = b.parent >= 0 ? world[static_cast<std::size_t>(b.parent)] * local : local;
        bind[i] = world[i].inverse();
        boneNames_.push_back(b.name);
    }
    skeleton_ = std::move(bones);
    bindposes_ = std::move(bind);
    changed();
}

void Mesh::setBindposes(std::vector<Matrix4x4> bindposes) {
    bindposes_ = std::move(bindposes);
    changed();
}

const std::vector<Bounds>& Mesh::boneBounds() const {
    if (!boneBoundsDirty_) return boneBounds_;
    boneBoundsDirty_ = false;
    const std::size_t n = bindposes_.size();
    boneBounds_.assign(n, Bounds{});
    boneUsed_.assign(n, false);
    for (std::size_t v = 0; v < boneWeights_.size() && v < vertices_.size(); ++v)
        for (int k = 0; k < 4; ++k) {
            const auto bone = static_cast<std::size_t>(boneWeights_[v].boneIndex[k]);
            // Unused slots weigh 0 but still name a bone (0 by default) and would stretch its box.
            // Indices past the bind poses are skipped because setBoneWeights does not compare them
            // with the bone count.
            if (boneWeights_[v].weight[k] <= 0 || bone >= n) continue;
            const Vector3 p = bindposes_[bone].MultiplyPoint(vertices_[v]);
            // The first point starts the box; growing the default one would pull in the bone's
            // origin.
            if (!boneUsed_[bone]) boneBounds_[bone] = Bounds{p, {}};
            else boneBounds_[bone].Encapsulate(p);
            boneUsed_[bone] = true;
        }
    return boneBounds_;
}

bool Mesh::boneMovesVertices(int bone) const {
    // Called for its side effect of refreshing boneUsed_ when it is stale.
    boneBounds();
    return bone >= 0 && static_cast<std::size_t>(bone) < boneUsed_.size() && boneUsed_[static_cast<std::size_t>(bone)];
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Does not raise the version itself; setVertices and RecalculateNormals call changed()
    // afterwards.
    bounds_ = Bounds{vertices_.front(), {}};
    for (auto& p : vertices_) bounds_.Encapsulate(p);
}

}  // namespace engine
