// The terrains' scattered meshes: trees and rocks (tree instances) and grass tufts (detail layers),
// kept by chunk of the terrain and drawn instanced with the opaque meshes, each prototype out to its
// draw distance.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "engine/core/Transform.h"
#include "engine/display/SceneDraw.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLod.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "engine/util/Hash.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
constexpr float kChunkSize = 64;  // world units along a side of a detail chunk
constexpr int kMaxTuftsPerCell = 4;
// Far forms: meshes of at least kFarFormMinTriangles get one from a grid of kFarFormCells a side,
// drawn where the mesh stands at most kFarFormPixels tall on screen.
constexpr std::size_t kFarFormMinTriangles = 24;
constexpr int kFarFormCells = 3;
constexpr float kFarFormPixels = 24;
// Meshes at most kThinHeight tall thin out from kThinFrom of their draw distance to none at it.
constexpr float kThinHeight = 1.5f;
constexpr float kThinFrom = 0.6f;

// The connected part (0, 1, ...) each vertex of the mesh belongs to, joined by its triangles.
std::vector<int> connectedParts(const Mesh& mesh) {
    std::vector<int> root(mesh.vertices().size());
    for (std::size_t v = 0; v < root.size(); ++v) root[v] = static_cast<int>(v);
    auto find = [&](int v) {
        while (root[static_cast<std::size_t>(v)] != v) v = root[static_cast<std::size_t>(v)] = root[static_cast<std::size_t>(root[static_cast<std::size_t>(v)])];
        return v;
    };
    const auto& t = mesh.triangles();
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        for (std::size_t k = 1; k < 3; ++k) root[static_cast<std::size_t>(find(t[i]))] = find(t[i + k]);
    // Vertices split at creases (one per face) still join where they share a place.
    std::map<std::tuple<long, long, long>, int> at;
    for (std::size_t v = 0; v < root.size(); ++v) {
        const Vector3 p = mesh.vertices()[v] * 1000.0f;
        const auto key = std::make_tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z));
        const int first = at.try_emplace(key, static_cast<int>(v)).first->second;
        root[static_cast<std::size_t>(find(static_cast<int>(v)))] = find(first);
    }
    std::vector<int> part(root.size());
    std::vector<int> number(root.size(), -1);
    int parts = 0;
    for (std::size_t v = 0; v < root.size(); ++v) {
        int& n = number[static_cast<std::size_t>(find(static_cast<int>(v)))];
        if (n < 0) n = parts++;
        part[v] = n;
    }
    return part;
}

}  // namespace

void SceneDraw::buildDetails(GpuTerrain& gpu, const TerrainData& data) {
    gpu.prototypes.clear();
    gpu.details.clear();
    auto addPrototype = [&](const TerrainPrototype& p, bool shadow) {
        DetailPrototype out;
        out.mesh = Ref<Mesh>(Resources::Load<Mesh>(p.mesh));
        if (!out.mesh) Log::Warning("Terrain: no mesh \"" + p.mesh + "\" for its scattered meshes");
        for (const std::string& m : p.materials) {
            out.materials.emplace_back(Resources::Load<Material>(m));
            if (!out.materials.back()) Log::Warning("Terrain: no material \"" + m + "\" for mesh \"" + p.mesh + "\"");
        }
        if (out.mesh) {
            out.farMesh = farFormOf(*out.mesh);
            out.height = out.mesh->bounds().size().y;
        }
        out.drawDistance = p.drawDistance;
        out.castsShadow = shadow;
        gpu.prototypes.push_back(std::move(out));
    };
    for (const auto& p : data.treePrototypes()) addPrototype(p, true);
    const int firstDetail = static_cast<int>(gpu.prototypes.size());
    for (const auto& p : data.detailPrototypes()) addPrototype(p, false);

    const Vector3 size = data.size();
    const int across = std::max(1, static_cast<int>(std::ceil(size.x / kChunkSize)));
    const int down = std::max(1, static_cast<int>(std::ceil(size.z / kChunkSize)));
    gpu.details.assign(static_cast<std::size_t>(across * down), {});
    auto place = [&](int prototype, float u, float v, float turn, Vector3 scale) {
        const auto& proto = gpu.prototypes[static_cast<std::size_t>(prototype)];
        if (!proto.mesh) return;
        u = Mathf::Clamp01(u), v = Mathf::Clamp01(v);
        const Vector3 at{u * size.x, data.GetInterpolatedHeight(u, v), v * size.z};
        const int cx = std::min(across - 1, static_cast<int>(at.x / kChunkSize));
        const int cz = std::min(down - 1, static_cast<int>(at.z / kChunkSize));
        DetailChunk& chunk = gpu.details[static_cast<std::size_t>(cz * across + cx)];
        const Bounds meshBox = proto.mesh->bounds();
        const Mat4 model = Mat4::TRS(at, Quaternion::Euler(0, turn, 0), scale);
        // The chunk's box grows around the placed mesh's box.
        const float reach = std::max({meshBox.max().magnitude(), meshBox.min().magnitude()}) * std::max(scale.x, scale.y);
        const Bounds placed{at, {reach, reach, reach}};
        if (chunk.instances.empty()) chunk.box = placed;
        else {
            chunk.box.Encapsulate(placed.min());
            chunk.box.Encapsulate(placed.max());
        }
        chunk.instances.push_back({prototype, model});
    };
    for (const TreeInstance& tree : data.treeInstances())
        if (tree.prototypeIndex >= 0 && tree.prototypeIndex < firstDetail)
            place(tree.prototypeIndex, tree.position.x, tree.position.z, tree.rotation,
                  {tree.widthScale, tree.heightScale, tree.widthScale});
    const int res = data.detailWidth();
    for (int layer = 0; layer < data.detailLayerCount() && firstDetail + layer < static_cast<int>(gpu.prototypes.size()); ++layer) {
        const std::vector<int> cells = data.GetDetailLayer(0, 0, res, res, layer);
        for (int z = 0; z < res; ++z)
            for (int x = 0; x < res; ++x) {
                const int count = std::min(kMaxTuftsPerCell, cells[static_cast<std::size_t>(z * res + x)]);
                for (int k = 0; k < count; ++k) {
                    // Tufts sit at fixed random spots of their cell, turned and sized at random.
                    const auto seed = static_cast<std::uint32_t>(((layer * res + z) * res + x) * kMaxTuftsPerCell + k);
                    const float u = (static_cast<float>(x) + Hash01(seed * 3 + 1)) / static_cast<float>(res);
                    const float v = (static_cast<float>(z) + Hash01(seed * 3 + 2)) / static_cast<float>(res);
                    const float s = 0.75f + 0.5f * Hash01(seed * 3 + 3);
                    place(firstDetail + layer, u, v, Hash01(seed * 7) * 360, {s, s, s});
                }
            }
    }
    for (DetailChunk& chunk : gpu.details) {
        std::stable_sort(chunk.instances.begin(), chunk.instances.end(),
                         [](const DetailInstance& a, const DetailInstance& b) { return a.prototype < b.prototype; });
        for (std::size_t i = 0; i < chunk.instances.size();) {
            std::size_t end = i;
            while (end < chunk.instances.size() && chunk.instances[end].prototype == chunk.instances[i].prototype) ++end;
            chunk.runs.emplace_back(i, end);
            i = end;
        }
    }
}

Ref<Mesh> SceneDraw::farFormOf(Mesh& mesh) {
    if (auto it = farDetailMeshes_.find(&mesh); it != farDetailMeshes_.end() && it->second) return it->second;
    // A mesh of few triangles is its own far form; others gather their vertices into a coarse grid
    // (the same vertices, the triangles left with three distinct corners).
    Ref<Mesh> far(&mesh);
    if (mesh.triangles().size() / 3 >= kFarFormMinTriangles && mesh.boneWeights().empty()) {
        Mesh& coarse = Mesh::Create(mesh.name() + " (far)");
        coarse.setVertices(mesh.vertices());
        coarse.setNormals(mesh.normals());
        coarse.setUv(mesh.uv());
        coarse.setColors(mesh.colors());
        std::vector<std::vector<int>> full;
        for (int k = 0; k < mesh.subMeshCount(); ++k) {
            const SubMesh sub = mesh.subMesh(k);
            full.emplace_back(mesh.triangles().begin() + sub.indexStart, mesh.triangles().begin() + sub.indexStart + sub.indexCount);
        }
        coarse.setSubMeshes(full);
        // Each connected part (a trunk, a crown) gets a grid over its own box, as a skinned mesh's
        // bones do, so a thin trunk keeps its triangles; the part is told by a bone of its own.
        const std::vector<int> parts = connectedParts(mesh);
        std::vector<BoneWeight> byPart(parts.size());
        for (std::size_t v = 0; v < parts.size(); ++v) byPart[v].boneIndex[0] = parts[v];
        coarse.setBoneWeights(std::move(byPart));
        coarse.setSubMeshes(CoarserTriangles(coarse, kFarFormCells));
        coarse.setBoneWeights({});
        far = Ref<Mesh>(&coarse);
    }
    farDetailMeshes_[&mesh] = far;
    return far;
}

void SceneDraw::collectDetails(const Camera& camera, int viewportHeight) {
    const auto planes = camera.CalculateFrustumPlanes();
    const Vector3 eye = camera.transform().position();
    // Pixels per world unit at one unit from the eye.
    const float pixels = static_cast<float>(viewportHeight) / (2 * std::tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f));
    for (Terrain* terrain : Terrain::activeTerrains()) {
        const auto& data = terrain->terrainData();
        if (!data || !terrain->isActiveAndEnabled()) continue;
        GpuTerrain* gpu = terrainFor(data);
        if (gpu->prototypes.empty()) continue;
        float farthest = 0;
        for (auto& p : gpu->prototypes) farthest = std::max(farthest, p.drawDistance);
        const Vector3 origin = terrain->GetPosition();
        const Mat4 shift = Mat4::TRS(origin, Quaternion::identity(), {1, 1, 1});
        for (const DetailChunk& chunk : gpu->details) {
            if (chunk.instances.empty()) continue;
            const auto chunkSeed = static_cast<std::uint32_t>(&chunk - gpu->details.data()) * 40503u;
            const Bounds box{chunk.box.center + origin, chunk.box.extents};
            // Chunks beyond every prototype's distance or outside the view are skipped whole.
            if (box.SqrDistance(eye) > farthest * farthest || !TestPlanesAABB(planes, box)) continue;
            const float chunkDistance = std::sqrt(box.SqrDistance(eye));
            for (auto [begin, end] : chunk.runs) {
                const DetailPrototype& proto = gpu->prototypes[static_cast<std::size_t>(chunk.instances[begin].prototype)];
                if (chunkDistance > proto.drawDistance) continue;  // the whole run is too far
                Mesh* mesh = proto.mesh.get();
                GpuMesh* gm = mesh ? meshFor(*mesh) : nullptr;
                if (!gm) continue;
                Mesh* farMesh = proto.farMesh.get();
                GpuMesh* farGm = farMesh && farMesh != mesh ? meshFor(*farMesh) : gm;
                // The far form where the mesh stands at most kFarFormPixels tall on screen.
                const float farFrom = proto.height * pixels / kFarFormPixels;
                const bool vertexColours = !mesh->colors().empty();
                for (std::size_t k = begin; k < end; ++k) {
                    const DetailInstance& d = chunk.instances[k];
                    const Vector3 at = Vector3{d.model.m[12], d.model.m[13], d.model.m[14]} + origin;
                    const float distance = Vector3::Distance(eye, at);
                    if (distance > proto.drawDistance) continue;
                    // Small meshes (grass tufts) thin out towards their draw distance, a few more
                    // left out the further they stand, instead of ending at a hard edge.
                    if (proto.height <= kThinHeight) {
                        const float thin = (distance - kThinFrom * proto.drawDistance) / ((1 - kThinFrom) * proto.drawDistance);
                        if (thin > 0 && Hash01(static_cast<std::uint32_t>(k) * 2654435761u + chunkSeed) < thin) continue;
                    }
                    GpuMesh* drawn = farGm && distance > farFrom * d.model.m[5] ? farGm : gm;
                    for (int s = 0; s < static_cast<int>(drawn->subMeshes.size()); ++s) {
                        Material* m = proto.materials.empty()
                                          ? nullptr
                                          : proto.materials[std::min<std::size_t>(static_cast<std::size_t>(s), proto.materials.size() - 1)].get();
                        opaque_.push_back({nullptr, shift * d.model, drawn, s,
                                           m ? m->color() : (vertexColours ? Color::white() : Color{0.5f, 0.6f, 0.4f, 1}),
                                           textures_.Get(m ? m->mainTexture() : nullptr), distance, -1, proto.castsShadow});
                    }
                }
            }
        }
    }
}

}  // namespace engine
