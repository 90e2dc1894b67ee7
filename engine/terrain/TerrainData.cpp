/*
 * Holds a terrain's heights as fractions of its height and answers height and normal queries by
 * mapping (u, v) to a grid cell and blending the samples around it. The setters correct or refuse
 * bad input before storing it, so the queries can rely on at least 2 samples per side, a positive
 * size and heights within 0..1. Set the resolution before the heights: SetHeights checks its count
 * against it, and a later change of resolution zeroes them. Detail layers are a separate grid, and
 * changing them leaves the version as it is.
 */
#include "engine/terrain/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/util/Log.h"

namespace engine {

void TerrainData::setHeightmapResolution(int resolution) {
    // The lower limit of 2 matters beyond memory: the queries divide by resolution_ - 1 and use
    // resolution_ - 2 as the last cell.
    int r = std::clamp(resolution, kMinResolution, kMaxResolution);
    if (r != resolution)
        Log::Error("Terrain heightmap resolution " + std::to_string(resolution) + " is outside 2..4097; using " +
                   std::to_string(r));
    resolution_ = r;
    heights_.assign(static_cast<std::size_t>(r) * static_cast<std::size_t>(r), 0.0f);
    ++version_;
}

void TerrainData::setSize(Vector3 size) {
    // NaN fails v > 0 and infinity fails isfinite, so both become 1 like zero and negative values.
    auto fix = [](float v) { return v > 0 && std::isfinite(v) ? v : 1.0f; };
    Vector3 s{fix(size.x), fix(size.y), fix(size.z)};
    if (!(s == size)) Log::Error("Terrain size components must be positive; replaced by 1");
    size_ = s;
    ++version_;
}

bool TerrainData::SetHeights(std::vector<float> heights) {
    std::size_t expected = static_cast<std::size_t>(resolution_) * static_cast<std::size_t>(resolution_);
    // The check comes before any change, so a refused call leaves heights and version as they
    // were.
    if (heights.size() != expected) {
        Log::Error("Terrain heights: " + std::to_string(heights.size()) + " values given for a " +
                   std::to_string(resolution_) + " x " + std::to_string(resolution_) + " heightmap");
        return false;
    }
    // NaN fails h > 0 and becomes 0; a plain clamp would let it through.
    for (float& h : heights) h = h > 0 ? (h < 1 ? h : 1.0f) : 0.0f;
    heights_ = std::move(heights);
    ++version_;
    return true;
}

float TerrainData::sample(int x, int z) const {
    x = std::clamp(x, 0, resolution_ - 1);
    z = std::clamp(z, 0, resolution_ - 1);
    return heights_[static_cast<std::size_t>(z) * static_cast<std::size_t>(resolution_) + static_cast<std::size_t>(x)];
}

float TerrainData::GetHeight(int x, int y) const { return sample(x, y) * size_.y; }

float TerrainData::GetInterpolatedHeight(float u, float v) const {
    float n = static_cast<float>(resolution_ - 1);
    float gx = Mathf::Clamp01(u) * n, gz = Mathf::Clamp01(v) * n;
    // The last cell starts at resolution_ - 2, so x + 1 is still a sample. With 33 samples and u =
    // 1, gx is 32, x is 31 and fx is 1, which lands exactly on the edge sample.
    int x = std::min(static_cast<int>(gx), resolution_ - 2);
    int z = std::min(static_cast<int>(gz), resolution_ - 2);
    float fx = gx - static_cast<float>(x), fz = gz - static_cast<float>(z);
    float h00 = sample(x, z), h10 = sample(x + 1, z), h01 = sample(x, z + 1), h11 = sample(x + 1, z + 1);
    float h;
    // Each branch is the plane through one triangle's three corners. On the diagonal fx + fz = 1
    // both give fx * h10 + (1 - fx) * h01, so the surface has no crack there. At fx 0.75, fz 0.5
    // the second applies: h11 0, h01 0.4 and h10 0.2 give 0.25 * 0.4 + 0.5 * 0.2 = 0.2.
    if (fx + fz <= 1.0f) h = h00 + fx * (h10 - h00) + fz * (h01 - h00);
    else h = h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
    return h * size_.y;
}

Vector3 TerrainData::sampleNormal(int x, int z) const {
    float dx = size_.x / static_cast<float>(resolution_ - 1);
    float dz = size_.z / static_cast<float>(resolution_ - 1);
    // Central differences; at an edge the one-sided difference over the available samples.
    int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, resolution_ - 1);
    int z0 = std::max(z - 1, 0), z1 = std::min(z + 1, resolution_ - 1);
    // The span is 2 cells inside the grid and 1 at an edge, never 0, since there are at least 2
    // samples per side. Scaling by size_.y makes the slope world height per world distance.
    float sx = (sample(x1, z) - sample(x0, z)) * size_.y / (static_cast<float>(x1 - x0) * dx);
    float sz = (sample(x, z1) - sample(x, z0)) * size_.y / (static_cast<float>(z1 - z0) * dz);
    return Vector3{-sx, 1.0f, -sz}.normalized();
}

Vector3 TerrainData::GetInterpolatedNormal(float u, float v) const {
    float n = static_cast<float>(resolution_ - 1);
    float gx = Mathf::Clamp01(u) * n, gz = Mathf::Clamp01(v) * n;
    int x = std::min(static_cast<int>(gx), resolution_ - 2);
    int z = std::min(static_cast<int>(gz), resolution_ - 2);
    float fx = gx - static_cast<float>(x), fz = gz - static_cast<float>(z);
    Vector3 a = sampleNormal(x, z) * (1 - fx) + sampleNormal(x + 1, z) * fx;
    Vector3 b = sampleNormal(x, z + 1) * (1 - fx) + sampleNormal(x + 1, z + 1) * fx;
    // A blend of unit vectors is shorter than 1 when they differ, hence the second normalisation.
    Vector3 r = (a * (1 - fz) + b * fz).normalized();
    return r.sqrMagnitude() > 0 ? r : Vector3::up();
}

void TerrainData::SetDetailResolution(int resolution, int layerCount) {
    detailResolution_ = std::clamp(resolution, 0, 4096);
    int layers = std::max(layerCount, 0);
    // Old cells are dropped even if the resolution stays the same. With resolution 0 the layers
    // exist but have no cells, so any cell asked of them counts as outside.
    detail_.assign(static_cast<std::size_t>(layers),
                   std::vector<int>(static_cast<std::size_t>(detailResolution_) * static_cast<std::size_t>(detailResolution_), 0));
}

std::vector<int> TerrainData::GetDetailLayer(int xBase, int yBase, int width, int height, int layer) const {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Sized before the layer check, so a caller gets a full block of zeros even for a missing
    // layer.
    std::vector<int> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    if (layer < 0 || layer >= detailLayerCount()) {
        Log::Error("Terrain detail layer " + std::to_string(layer) + " does not exist (" +
                   std::to_string(detailLayerCount()) + " layers)");
        return out;
    }
    const auto& grid = detail_[static_cast<std::size_t>(layer)];
    // Cells outside are never passed to the lambda and keep their 0. Reading 3 cells wide from
    // xBase -1 leaves column 0 of the block at 0 and fills column 1 from grid column 0.
    const bool outside = forEachDetailCell(xBase, yBase, width, height, [&](std::size_t cell, std::size_t at) {
        out[cell] = grid[at];
    });
    if (outside)
        Log::Error("Terrain detail read at (" + std::to_string(xBase) + ", " + std::to_string(yBase) + ") size " +
                   std::to_string(width) + " x " + std::to_string(height) + " reaches outside the " +
                   std::to_string(detailResolution_) + " x " + std::to_string(detailResolution_) + " grid");
    return out;
}

void TerrainData::SetDetailLayer(int xBase, int yBase, int layer, int width, int height, const std::vector<int>& cells) {
    if (layer < 0 || layer >= detailLayerCount()) {
        Log::Error("Terrain detail layer " + std::to_string(layer) + " does not exist (" +
                   std::to_string(detailLayerCount()) + " layers)");
        return;
    }
    // The sign tests come first because a negative size would turn into a huge unsigned count.
    // Surplus values are accepted and ignored.
    if (width < 0 || height < 0 || cells.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        Log::Error("Terrain detail write: " + std::to_string(cells.size()) + " values for " + std::to_string(width) +
                   " x " + std::to_string(height) + " cells");
        return;
    }
    auto& grid = detail_[static_cast<std::size_t>(layer)];
    const bool outside = forEachDetailCell(xBase, yBase, width, height, [&](std::size_t cell, std::size_t at) {
        grid[at] = cells[cell];
    });
    if (outside) Log::Error("Terrain detail write reaches outside the grid; those cells were skipped");
}

}  // namespace engine
