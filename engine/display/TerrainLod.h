#pragma once
#include <cstdint>
#include <vector>

// Levels of detail of a heightmap drawn in square chunks: a chunk at level L takes every 2^L-th
// sample. A chunk next to a coarser one (by one level) folds the samples of that edge the coarser
// one skips onto their neighbours, so the two share the same edge and no crack opens between them.
// Plain functions (no GL), so the triangulation can be checked on its own.
namespace engine::terrain_lod {

constexpr int kMaxLevels = 6;  // steps of 1 to 32 samples

// The sides of a chunk (bits) whose neighbour is drawn one level coarser.
enum Side : int { kLeft = 1, kRight = 2, kBottom = 4, kTop = 8 };  // x = 0, x = cells, z = 0, z = cells

// The cells along a side of a chunk for a heightmap of `resolution` samples a side: the largest power
// of two that divides resolution - 1, at most 32.
int ChunkCells(int resolution);
// The levels a chunk of `cells` cells can be drawn at (down to one cell).
int LevelCount(int cells);

// Appends the triangles of a chunk of cells x cells drawn at `level`, its `coarserSides` matched to
// neighbours one level coarser. Indices count samples from the chunk's first, `stride` to a row.
// Each cell is split along the diagonal from (x + step, z) to (x, z + step), as the full heightmap is.
void AppendChunkTriangles(int cells, int stride, int level, int coarserSides, std::vector<std::uint32_t>& out);

// The largest difference, at any sample of the chunk at (x0, z0), between its own values and those
// the chunk drawn at each level gives there (interpolated over the coarser triangles): out[level],
// never smaller than the finer level's. `values` holds `perSample` values for each sample, `stride`
// samples to a row; the values are in world units (an attribute scaled to how far it may be off).
void ChunkErrors(const float* values, int perSample, int stride, int x0, int z0, int cells, float out[kMaxLevels]);

// Lowers levels (index z * across + x) until no chunk is more than one level coarser than a
// neighbour.
void LimitNeighbourSteps(std::vector<int>& levels, int across, int down);

}  // namespace engine::terrain_lod
