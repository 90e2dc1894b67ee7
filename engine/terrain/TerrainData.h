#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A mesh the terrain scatters (a tree, a rock, a grass tuft): a Mesh resource path, its material
// resource paths (one per sub-mesh; an empty list draws the mesh's vertex colours), and the distance
// from the camera beyond which the window leaves it out.
struct TerrainPrototype {
    std::string mesh;
    std::vector<std::string> materials;
    float drawDistance = 400;
};

// One placed prototype: position in normalised terrain coordinates (x and z 0..1; y is ignored, the
// window sets it on the surface), scale and turn about y in degrees.
struct TreeInstance {
    Vector3 position;
    float widthScale = 1, heightScale = 1;
    float rotation = 0;
    int prototypeIndex = 0;
};

// A terrain's shape and grass: a square heightmap of resolution x resolution samples spread over
// size.x by size.z, heights 0..1 of size.y, and detail layers (int grids with their own resolution).
// Sample (x, z) sits at (x / (resolution - 1) * size.x, z / (resolution - 1) * size.z); each grid
// cell is split into two triangles along the diagonal from (x + 1, z) to (x, z + 1), the surface the
// terrain collider and the navigation bake use too. Plain data: it may be built on a worker thread
// and handed to the main thread.
class TerrainData {
public:
    static constexpr int kMinResolution = 2;
    static constexpr int kMaxResolution = 4097;

    int heightmapResolution() const { return resolution_; }
    // Sets the resolution (clamped to 2..4097, logged when out of range); every height becomes 0.
    void setHeightmapResolution(int resolution);
    Vector3 size() const { return size_; }
    // Components that are not positive are logged and replaced by 1.
    void setSize(Vector3 size);

    // Returns the heights 0..1, row by row: index z * resolution + x.
    const std::vector<float>& heights() const { return heights_; }
    // Replaces every height; values are clamped to 0..1 (NaN reads 0). False (logged, nothing
    // changed) when the count is not resolution x resolution.
    bool SetHeights(std::vector<float> heights);

    // Returns the height of sample (x, y) in world units above the terrain's base; indices are
    // clamped to the grid.
    float GetHeight(int x, int y) const;
    // Returns the surface height in world units at normalised (u, v) (clamped to 0..1).
    float GetInterpolatedHeight(float u, float v) const;
    // Returns the unit surface normal at normalised (u, v), blended smoothly between samples.
    Vector3 GetInterpolatedNormal(float u, float v) const;

    int detailWidth() const { return detailResolution_; }
    int detailHeight() const { return detailResolution_; }
    int detailLayerCount() const { return static_cast<int>(detail_.size()); }
    // Sets a square detail grid and the number of layers; every cell becomes 0.
    void SetDetailResolution(int resolution, int layerCount);
    // Returns width x height cells of a layer from (xBase, yBase), row by row ([y * width + x]).
    // Cells outside the grid, or of a layer that does not exist, read 0 (logged).
    std::vector<int> GetDetailLayer(int xBase, int yBase, int width, int height, int layer) const;
    // Writes width x height cells (row by row) into a layer at (xBase, yBase); cells outside the grid
    // are skipped (logged), as is a call with too few values or a missing layer.
    void SetDetailLayer(int xBase, int yBase, int layer, int width, int height, const std::vector<int>& cells);

    // Trees, rocks and other single meshes placed on the terrain (drawn instanced by the window; they
    // have no colliders of their own).
    const std::vector<TerrainPrototype>& treePrototypes() const { return treePrototypes_; }
    void setTreePrototypes(std::vector<TerrainPrototype> prototypes) { treePrototypes_ = std::move(prototypes); }
    const std::vector<TreeInstance>& treeInstances() const { return treeInstances_; }
    void setTreeInstances(std::vector<TreeInstance> instances) { treeInstances_ = std::move(instances); }
    // The mesh of each detail layer (grass tufts); a cell's value is the number of tufts in it.
    const std::vector<TerrainPrototype>& detailPrototypes() const { return detailPrototypes_; }
    void setDetailPrototypes(std::vector<TerrainPrototype> prototypes) { detailPrototypes_ = std::move(prototypes); }

    // Increases whenever the heights, the size or the paint change.
    std::uint64_t version() const { return version_; }

    // How the window paints the ground: a tint per splat layer (grass, dirt, rock, sand, snow)
    // multiplied with the layer's colours, and how much level ground shows bare dirt in patches
    // (0: none, 1: nearly all). A map's look (green meadows, dry plains, wet shores) is set here.
    struct Paint {
        Color tint[5] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
        float dirtPatches = 0.35f;
    };
    const Paint& paint() const { return paint_; }
    void setPaint(const Paint& paint) {
        paint_ = paint;
        ++version_;
    }

private:
    // Calls fn(index in the width x height block, index in the detail grid) for every cell of the block
    // that lies inside the grid; returns whether any cell lay outside.
    template <class F>
    bool forEachDetailCell(int xBase, int yBase, int width, int height, F&& fn) const {
        bool outside = false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int gx = xBase + x, gy = yBase + y;
                if (gx < 0 || gy < 0 || gx >= detailResolution_ || gy >= detailResolution_) {
                    outside = true;
                    continue;
                }
                fn(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x),
                   static_cast<std::size_t>(gy) * static_cast<std::size_t>(detailResolution_) +
                       static_cast<std::size_t>(gx));
            }
        return outside;
    }
    float sample(int x, int z) const;
    Vector3 sampleNormal(int x, int z) const;

    int resolution_ = 33;
    Vector3 size_{1000, 600, 1000};
    std::vector<float> heights_ = std::vector<float>(33 * 33, 0.0f);
    int detailResolution_ = 0;
    std::vector<std::vector<int>> detail_;
    std::vector<TerrainPrototype> treePrototypes_, detailPrototypes_;
    std::vector<TreeInstance> treeInstances_;
    std::uint64_t version_ = 1;
    Paint paint_;
};

}  // namespace engine
