#pragma once
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

// A coarser set of triangles over the same vertices, for drawing a skinned mesh far away: the
// vertices of each bone (by their heaviest weight) are gathered into a grid of `cells` steps along
// each side of that bone's box, every vertex stands in for by the first one of its cell, and the
// triangles left with three distinct corners are kept. Thin parts keep their shape as each bone's
// grid follows its own box; a part never loses all its triangles to the grid (it keeps its own
// when the grid would leave none). Returns one triangle list per sub-mesh.
std::vector<std::vector<int>> CoarserTriangles(const Mesh& mesh, int cells);

}  // namespace engine
