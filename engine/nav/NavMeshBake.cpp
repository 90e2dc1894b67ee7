/*
 * Turns terrain, extra meshes and obstacle boxes into a tiled Detour navigation mesh by way of
 * Recast's voxels. Baker gathers the geometry and its bounds in the constructor; bucket then
 * assigns the extra triangles to tiles. Only after that may buildTile run, on several threads at
 * once, since it reads the shared state and writes nothing but its own result. NavMesh::Bake
 * checks the settings, runs the threads and adds the finished tiles to the mesh in order on the
 * calling thread. A tile's error travels back as text in its result and is logged there.
 */
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "engine/nav/NavMesh.h"
#include "engine/terrain/TerrainData.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// Deleters for unique_ptr: Recast's objects must go back through its own free functions, and this
// way they do so on every early return of buildTile.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Triangles in world space with a Recast area each.
struct Soup {
    // Three floats per vertex, three indices per triangle and one area per triangle, so
    // tris.size() is 3 * areas.size(), which buildTile counts on.
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;

    int vertexCount() const { return static_cast<int>(verts.size() / 3); }
    int add(Vector3 v) {
        verts.insert(verts.end(), {v.x, v.y, v.z});
        return vertexCount() - 1;
    }
};

// What one tile yields. No data and no error means an empty tile; data is a Detour block that Bake
// hands to the mesh or frees.
struct TileResult {
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
    std::string error;
};

class Baker {
public:
    // Keeps the settings by reference and the terrain by pointer, so both must outlive the baker.
    // Agent sizes become whole voxels, with height and radius rounded up so that the agent is not
    // made smaller.
    Baker(const NavMeshBuildSettings& s, const TerrainData* terrain, Vector3 terrainPosition,
          const std::vector<NavMeshBuildMesh>& meshes, const std::vector<NavMeshBuildBox>& boxes)
        : s_(s), terrain_(terrain), terrainPos_(terrainPosition) {
        cs_ = s.cellSize;
        ch_ = s.cellHeight;
        walkableHeight_ = static_cast<int>(std::ceil(s.agentHeight / ch_));
        // Recast marks a cell as a ledge when its neighbours differ by more than the climb; on coarse
        // cells any slope steeper than about atan(climb / (2 x cell)) would be cut off that way, so the
        // step allowed grows to what agentSlope needs and the slope setting decides.
        float climb = std::max(s.agentClimb, 2 * cs_ * std::tan(s.agentSlope * Mathf::Deg2Rad) + ch_);
        // Rounded down, unlike the height, so that no higher step is let through. With cellSize 1,
        // cellHeight 0.2, slope 45 and agentClimb 0.75 the climb is max(0.75, 2.2) = 2.2 units,
        // about 11 levels.
        walkableClimb_ = static_cast<int>(std::floor(climb / ch_));
        walkableRadius_ = static_cast<int>(std::ceil(s.agentRadius / cs_));
        // Erosion eats walkableRadius_ cells inward from the edge of the voxels; the border, three
        // cells wider, keeps that effect out of the tile itself. Radius 0.5 on cells of 1 gives 1
        // + 3 = 4.
        border_ = walkableRadius_ + 3;
        tileCells_ = s.tileSize;
        collectExtras(meshes, boxes);
        computeBounds();
    }

    bool empty() const { return !terrain_ && extras_.tris.empty(); }
    const float* bmin() const { return bmin_; }
    const float* bmax() const { return bmax_; }
    int tilesX() const { return tilesX_; }
    int tilesZ() const { return tilesZ_; }
    float tileWorld() const { return static_cast<float>(tileCells_) * cs_; }

    // Sorts the extra triangles into the tiles their boxes overlap.
    void bucket() {
        tileTris_.assign(static_cast<std::size_t>(tilesX_) * static_cast<std::size_t>(tilesZ_), {});
        // Widened by the border, since a tile also rasterizes its surroundings. With tiles of 64
        // and a border of 4, a triangle from x 60 to 62 gives floor(56 / 64) = 0 and floor(66 /
        // 64) = 1, so it goes to both tiles.
        const float pad = static_cast<float>(border_) * cs_;
        const float tw = tileWorld();
        for (int t = 0; t < static_cast<int>(extras_.tris.size() / 3); ++t) {
            float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
            for (int k = 0; k < 3; ++k) {
                const float* v = &extras_.verts[static_cast<std::size_t>(extras_.tris[static_cast<std::size_t>(t * 3 + k)]) * 3];
                lo[0] = std::min(lo[0], v[0]);
                hi[0] = std::max(hi[0], v[0]);
                lo[1] = std::min(lo[1], v[2]);
                hi[1] = std::max(hi[1], v[2]);
            }
            int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - pad - bmin_[0]) / tw)));
            int x1 = std::min(tilesX_ - 1, static_cast<int>(std::floor((hi[0] + pad - bmin_[0]) / tw)));
            int z0 = std::max(0, static_cast<int>(std::floor((lo[1] - pad - bmin_[2]) / tw)));
            int z1 = std::min(tilesZ_ - 1, static_cast<int>(std::floor((hi[1] + pad - bmin_[2]) / tw)));
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) tileTris_[static_cast<std::size_t>(z * tilesX_ + x)].push_back(t);
        }
    }

    // Runs Recast's stages in order for one tile: voxels, filters, open space, regions, contours,
    // polygons, then Detour's data. It is const and does not log, so that threads can share the
    // baker; an empty tile returns early without an error.
    TileResult buildTile(int tx, int tz) const {
        TileResult out;
        rcContext ctx(false);
        const float tw = tileWorld();
        const float pad = static_cast<float>(border_) * cs_;
        // Tile (1, 0) with tiles of 64 and a border of 4 spans x from 60 to 132 past bmin_, that
        // is 72 cells of 1. Neighbours overlap so that their shared edges come from the same
        // ground.
        float tmin[3] = {bmin_[0] + static_cast<float>(tx) * tw - pad, bmin_[1], bmin_[2] + static_cast<float>(tz) * tw - pad};
        float tmax[3] = {bmin_[0] + static_cast<float>(tx + 1) * tw + pad, bmax_[1],
                         bmin_[2] + static_cast<float>(tz + 1) * tw + pad};

        Soup soup;
        addTerrain(tmin, tmax, soup);
        for (int t : tileTris_[static_cast<std::size_t>(tz * tilesX_ + tx)]) {
            for (int k = 0; k < 3; ++k) {
                const float* v = &extras_.verts[static_cast<std::size_t>(extras_.tris[static_cast<std::size_t>(t * 3 + k)]) * 3];
                soup.tris.push_back(soup.add({v[0], v[1], v[2]}));
            }
            soup.areas.push_back(extras_.areas[static_cast<std::size_t>(t)]);
        }
        if (soup.tris.empty()) return out;
        // Walkable slopes first; water and obstacles then take their area back.
        std::vector<unsigned char> walkable(soup.areas.size(), RC_NULL_AREA);
        // Recast judges the slope by the upward normal, so triangles wound to face down stay
        // unwalkable.
        rcMarkWalkableTriangles(&ctx, s_.agentSlope, soup.verts.data(), soup.vertexCount(), soup.tris.data(),
                                static_cast<int>(soup.areas.size()), walkable.data());
        for (std::size_t t = 0; t < soup.areas.size(); ++t) {
            if (soup.areas[t] != RC_WALKABLE_AREA) {
                walkable[t] = RC_NULL_AREA;
                continue;
            }
            if (s_.waterLevel) {
                // Judged by the highest corner: with water at 10, corners at 8, 9 and 10.5 keep
                // the triangle walkable, while 8, 9 and 9.5 do not.
                float top = -1e30f;
                for (int k = 0; k < 3; ++k) top = std::max(top, soup.verts[static_cast<std::size_t>(soup.tris[t * 3 + static_cast<std::size_t>(k)]) * 3 + 1]);
                if (top < *s_.waterLevel) walkable[t] = RC_NULL_AREA;
            }
        }

        const int size = tileCells_ + 2 * border_;
        std::unique_ptr<rcHeightfield, HeightfieldFree> hf(rcAllocHeightfield());
        if (!hf || !rcCreateHeightfield(&ctx, *hf, size, size, tmin, tmax, cs_, ch_)) return fail(out, tx, tz, "heightfield");
        if (!rcRasterizeTriangles(&ctx, soup.verts.data(), soup.vertexCount(), soup.tris.data(), walkable.data(),
                                  static_cast<int>(walkable.size()), *hf, walkableClimb_))
            return fail(out, tx, tz, "rasterize");
        // The ledge filter has to follow this one, which makes low obstacles on walkable ground
        // walkable again and could otherwise overrule it.
        rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb_, *hf);
        rcFilterLedgeSpans(&ctx, walkableHeight_, walkableClimb_, *hf);
        rcFilterWalkableLowHeightSpans(&ctx, walkableHeight_, *hf);

        std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
        if (!chf || !rcBuildCompactHeightfield(&ctx, walkableHeight_, walkableClimb_, *hf, *chf))
            return fail(out, tx, tz, "compact heightfield");
        hf.reset();
        // Recast sees surfaces, not volumes: ground under a box's top would stay walkable. Every floor
        // inside an obstacle's footprint and height is taken out, before the agent radius is eroded
        // around it.
        for (const BoxVolume& b : volumes_) {
            if (b.xmax < tmin[0] || b.xmin > tmax[0] || b.zmax < tmin[2] || b.zmin > tmax[2]) continue;
            rcMarkConvexPolyArea(&ctx, b.hull.data(), static_cast<int>(b.hull.size() / 3), b.hmin, b.hmax, RC_NULL_AREA, *chf);
        }
        // Shrinks the ground by the agent's radius, so that the agent's centre can use the mesh
        // right up to its edges.
        if (!rcErodeWalkableArea(&ctx, walkableRadius_, *chf)) return fail(out, tx, tz, "erode");
        // The regions below are grown from this distance field, so it must come after every change
        // of areas.
        if (!rcBuildDistanceField(&ctx, *chf)) return fail(out, tx, tz, "distance field");
        // Areas become cell counts: 8 square units are 8 cells at cellSize 1 and 32 at 0.5. The
        // merge size below never falls under this one.
        int minArea = std::max(0, static_cast<int>(s_.minRegionArea / (cs_ * cs_)));
        int mergeArea = std::max(minArea, static_cast<int>(50.0f / (cs_ * cs_)));
        // Passing border_ marks the outer cells as border, which keeps polygons out of the overlap
        // with the neighbours.
        if (!rcBuildRegions(&ctx, *chf, border_, minArea, mergeArea)) return fail(out, tx, tz, "regions");

        std::unique_ptr<rcContourSet, ContoursFree> cset(rcAllocContourSet());
        // Edges may stray 1.3 cells from the voxels, and wall edges are split at 12 world units,
        // so that limit is 24 cells at cellSize 0.5.
        if (!cset || !rcBuildContours(&ctx, *chf, 1.3f, static_cast<int>(12.0f / cs_), *cset, RC_CONTOUR_TESS_WALL_EDGES))
            return fail(out, tx, tz, "contours");
        if (cset->nconts == 0) return out;
        std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
        if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, DT_VERTS_PER_POLYGON, *pmesh)) return fail(out, tx, tz, "polygons");
        std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
        if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cs_ * 6, ch_, *dmesh)) return fail(out, tx, tz, "detail mesh");
        if (pmesh->npolys == 0) return out;
        for (int i = 0; i < pmesh->npolys; ++i) {
            // One walkable area: id 0, mask bit 1.
            pmesh->areas[i] = 0;
            // A filter passes a polygon when its flags share a bit with the mask, so a zero here
            // would hide the tile from every query.
            pmesh->flags[i] = 1;
        }

        dtNavMeshCreateParams p;
        std::memset(&p, 0, sizeof(p));
        p.verts = pmesh->verts;
        p.vertCount = pmesh->nverts;
        p.polys = pmesh->polys;
        p.polyAreas = pmesh->areas;
        p.polyFlags = pmesh->flags;
        p.polyCount = pmesh->npolys;
        p.nvp = pmesh->nvp;
        p.detailMeshes = dmesh->meshes;
        p.detailVerts = dmesh->verts;
        p.detailVertsCount = dmesh->nverts;
        p.detailTris = dmesh->tris;
        p.detailTriCount = dmesh->ntris;
        p.walkableHeight = s_.agentHeight;
        p.walkableRadius = s_.agentRadius;
        p.walkableClimb = s_.agentClimb;
        p.tileX = tx;
        p.tileY = tz;
        // The polygon mesh's bounds leave the border out, unlike tmin and tmax, so Detour sees
        // tiles that meet edge to edge.
        std::copy(pmesh->bmin, pmesh->bmin + 3, p.bmin);
        std::copy(pmesh->bmax, pmesh->bmax + 3, p.bmax);
        p.cs = cs_;
        p.ch = ch_;
        p.buildBvTree = true;
        if (!dtCreateNavMeshData(&p, &out.data, &out.size)) return fail(out, tx, tz, "tile data");
        out.polygons = pmesh->npolys;
        return out;
    }

private:
    static TileResult& fail(TileResult& out, int tx, int tz, const char* step) {
        out.error = "Navigation bake: tile (" + std::to_string(tx) + ", " + std::to_string(tz) + ") failed at " + step;
        return out;
    }

    void collectExtras(const std::vector<NavMeshBuildMesh>& meshes, const std::vector<NavMeshBuildBox>& boxes) {
        for (const auto& m : meshes) {
            if (m.indices.size() % 3 != 0) {
                Log::Error("Navigation bake: a mesh with " + std::to_string(m.indices.size()) +
                           " indices is not whole triangles; left out");
                continue;
            }
            bool valid = std::all_of(m.indices.begin(), m.indices.end(),
                                     [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < m.vertices.size(); });
            if (!valid) {
                Log::Error("Navigation bake: a mesh has an index outside its vertices; left out");
                continue;
            }
            int base = extras_.vertexCount();
            for (auto& v : m.vertices) extras_.add(v);
            for (int i : m.indices) extras_.tris.push_back(base + i);
            extras_.areas.insert(extras_.areas.end(), m.indices.size() / 3, RC_WALKABLE_AREA);
        }
        // Two triangles per side, over corners numbered by the bits tested below. Their winding
        // does not matter, since buildTile takes their area away whatever their slope.
        static const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                         {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
        for (const auto& b : boxes) {
            Vector3 half{std::fabs(b.size.x) * 0.5f, std::fabs(b.size.y) * 0.5f, std::fabs(b.size.z) * 0.5f};
            int base = extras_.vertexCount();
            Vector3 corners[8];
            for (int i = 0; i < 8; ++i) {
                // Bit 0 picks x, bit 1 y and bit 2 z: corner 5 is at +x, -y, +z.
                Vector3 c{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
                corners[i] = b.center + b.rotation.Normalized() * c;
                extras_.add(corners[i]);
            }
            for (auto& f : faces) {
                for (int k : f) extras_.tris.push_back(base + k);
                extras_.areas.push_back(RC_NULL_AREA);
            }
            volumes_.push_back(Footprint(corners));
        }
    }

    void computeBounds() {
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        auto grow = [&](float x, float y, float z) {
            lo[0] = std::min(lo[0], x), lo[1] = std::min(lo[1], y), lo[2] = std::min(lo[2], z);
            hi[0] = std::max(hi[0], x), hi[1] = std::max(hi[1], y), hi[2] = std::max(hi[2], z);
        };
        if (terrain_) {
            // Heights are fractions of size.y: with 100 and a lowest value of 0.25 the ground
            // starts 25 above the terrain's position.
            auto [mn, mx] = std::minmax_element(terrain_->heights().begin(), terrain_->heights().end());
            Vector3 size = terrain_->size();
            grow(terrainPos_.x, terrainPos_.y + *mn * size.y, terrainPos_.z);
            grow(terrainPos_.x + size.x, terrainPos_.y + *mx * size.y, terrainPos_.z + size.z);
        }
        for (std::size_t i = 0; i + 2 < extras_.verts.size(); i += 3) grow(extras_.verts[i], extras_.verts[i + 1], extras_.verts[i + 2]);
        if (lo[0] > hi[0]) return;  // nothing to bake
        for (int k = 0; k < 3; ++k) {
            bmin_[k] = lo[k];
            bmax_[k] = hi[k];
        }
        // Room above the highest ground for an agent to stand.
        bmin_[1] -= 1;
        bmax_[1] += s_.agentHeight + 1;
        float tw = tileWorld();
        // Rounded up, so the last tile may reach past the bounds: 100 units in tiles of 64 make 2.
        tilesX_ = std::max(1, static_cast<int>(std::ceil((bmax_[0] - bmin_[0]) / tw)));
        tilesZ_ = std::max(1, static_cast<int>(std::ceil((bmax_[2] - bmin_[2]) / tw)));
    }

    void addTerrain(const float* tmin, const float* tmax, Soup& soup) const {
        if (!terrain_) return;
        const int res = terrain_->heightmapResolution();
        const Vector3 size = terrain_->size();
        const float dx = size.x / static_cast<float>(res - 1), dz = size.z / static_cast<float>(res - 1);
        // Picks the samples around the tile, with floor and ceil so that partly covered cells come
        // along. With samples 2 apart, a range of 3 to 5 gives samples 1 to 3: three columns, two
        // cells.
        int x0 = std::max(0, static_cast<int>(std::floor((tmin[0] - terrainPos_.x) / dx)));
        int x1 = std::min(res - 1, static_cast<int>(std::ceil((tmax[0] - terrainPos_.x) / dx)));
        int z0 = std::max(0, static_cast<int>(std::floor((tmin[2] - terrainPos_.z) / dz)));
        int z1 = std::min(res - 1, static_cast<int>(std::ceil((tmax[2] - terrainPos_.z) / dz)));
        if (x0 >= x1 || z0 >= z1) return;
        const auto& h = terrain_->heights();
        int base = soup.vertexCount();
        int w = x1 - x0 + 1;
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                soup.add({terrainPos_.x + static_cast<float>(x) * dx,
                          terrainPos_.y + h[static_cast<std::size_t>(z) * static_cast<std::size_t>(res) + static_cast<std::size_t>(x)] * size.y,
                          terrainPos_.z + static_cast<float>(z) * dz});
        // The same split of each cell as the terrain's own surface: diagonal from (x + 1, z) to (x, z + 1).
        for (int z = 0; z < z1 - z0; ++z)
            for (int x = 0; x < x1 - x0; ++x) {
                // In a patch 3 samples wide, the second cell of the first row has corners 1, 2, 4
                // and 5 after base. Both triangles are wound to face up, or the slope test would
                // reject them.
                int v00 = base + z * w + x, v10 = v00 + 1, v01 = v00 + w, v11 = v01 + 1;
                soup.tris.insert(soup.tris.end(), {v00, v01, v10, v10, v01, v11});
                soup.areas.insert(soup.areas.end(), 2, RC_WALKABLE_AREA);
            }
    }

    // An obstacle box as Recast marks it: its outline seen from above and its height range.
    struct BoxVolume {
        std::vector<float> hull;  // x, y, z per point; convex
        float hmin, hmax;
        float xmin, xmax, zmin, zmax;
    };

    // Projects the corners to the ground plane, with world z in Vector2's y, and wraps them in a
    // convex outline. Seen from above an upright box shows four corners and a tilted one up to
    // six, so the outline is computed.
    BoxVolume Footprint(const Vector3 (&corners)[8]) const {
        BoxVolume v{{}, 1e30f, -1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
        std::vector<Vector2> pts;
        for (const Vector3& c : corners) {
            pts.push_back({c.x, c.z});
            v.hmin = std::min(v.hmin, c.y);
            v.hmax = std::max(v.hmax, c.y);
            v.xmin = std::min(v.xmin, c.x), v.xmax = std::max(v.xmax, c.x);
            v.zmin = std::min(v.zmin, c.z), v.zmax = std::max(v.zmax, c.z);
        }
        // Floors a step below the box still count as under it.
        v.hmin -= s_.agentClimb;
        // Convex hull of the projected corners (monotone chain).
        std::sort(pts.begin(), pts.end(), [](Vector2 a, Vector2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        // Positive for a left turn from o over a to b. Zero means points on one line or
        // duplicates, which an upright box has, as its top and bottom corners project onto the
        // same places.
        auto cross = [](Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
        std::vector<Vector2> hull(pts.size() * 2);
        std::size_t k = 0;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
            hull[k++] = pts[i];
        }
        // Right to left for the upper half; t keeps the finished lower half from being popped.
        for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
            while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
            hull[k++] = pts[i - 1];
        }
        // The walk ends on the point it began with, so the repeat is cut.
        hull.resize(k > 1 ? k - 1 : k);
        for (Vector2 p : hull) v.hull.insert(v.hull.end(), {p.x, 0.0f, p.y});
        return v;
    }

    const NavMeshBuildSettings& s_;
    const TerrainData* terrain_;
    Vector3 terrainPos_;
    float cs_, ch_;
    // In voxels: height and climb count cellHeight steps, the rest cellSize steps.
    int walkableHeight_, walkableClimb_, walkableRadius_, border_, tileCells_;
    Soup extras_;
    std::vector<BoxVolume> volumes_;
    // Triangle numbers in extras_ for tile z * tilesX_ + x; filled by bucket and only read
    // afterwards.
    std::vector<std::vector<int>> tileTris_;
    float bmin_[3]{}, bmax_[3]{};
    int tilesX_ = 1, tilesZ_ = 1;
};

bool Usable(const NavMeshBuildSettings& s) {
    auto positive = [](float v) { return v > 0 && std::isfinite(v); };
    return positive(s.cellSize) && positive(s.cellHeight) && positive(s.agentHeight) && s.agentRadius >= 0 &&
           s.agentClimb >= 0 && s.agentSlope > 0 && s.agentSlope < 90 && s.tileSize >= 16 && s.tileSize <= 1024;
}

// Bits needed to number v things: 1 gives 0, 5 and 8 both give 3.
int Log2Ceil(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}
}  // namespace

// Frees the tiles as well, since they were added with DT_TILE_FREE_DATA.
NavMeshData::~NavMeshData() { dtFreeNavMesh(mesh_); }

std::shared_ptr<NavMeshData> NavMesh::Bake(const NavMeshBuildSettings& settings, const TerrainData* terrain,
                                           Vector3 terrainPosition, const std::vector<NavMeshBuildMesh>& meshes,
                                           const std::vector<NavMeshBuildBox>& obstacles,
                                           const std::function<void(float)>& progress) {
    if (!Usable(settings)) {
        Log::Error("Navigation bake: unusable settings (cell size and height, agent height and slope must be "
                   "positive, slope below 90, tile size 16..1024)");
        return nullptr;
    }
    Baker baker(settings, terrain, terrainPosition, meshes, obstacles);
    if (baker.empty()) {
        Log::Error("Navigation bake: no terrain and no meshes to bake");
        return nullptr;
    }
    const int tilesX = baker.tilesX(), tilesZ = baker.tilesZ();
    const int tileCount = tilesX * tilesZ;
    // Detour packs tile and polygon numbers into 22 bits.
    const int tileBits = Log2Ceil(static_cast<unsigned>(tileCount));
    // Detour's 32-bit references keep 10 bits for a salt. 20 tiles take 5 bits and leave 17, so
    // 131072 polygons per tile; above 16384 tiles fewer than 8 bits would be left and the bake is
    // refused.
    const int polyBits = 22 - tileBits;
    if (polyBits < 8) {
        Log::Error("Navigation bake: " + std::to_string(tileCount) + " tiles are too many; use larger tiles or cells");
        return nullptr;
    }
    baker.bucket();

    // Tiles are independent: build them on every core (each thread writes only its own results),
    // then add them in order, so the mesh is the same whatever the thread count.
    std::vector<TileResult> results(static_cast<std::size_t>(tileCount));
    std::atomic<int> next{0}, done{0};
    auto work = [&](bool reporter) {
        for (int i = next++; i < tileCount; i = next++) {
            results[static_cast<std::size_t>(i)] = baker.buildTile(i % tilesX, i / tilesX);
            int finished = ++done;
            // Called by the calling thread alone, so the callback needs no lock; the values may
            // skip, as helpers finish tiles too. The last 0.05 is left for putting the mesh
            // together.
            if (reporter && progress) progress(0.95f * static_cast<float>(finished) / static_cast<float>(tileCount));
        }
    };
    // The calling thread works too, hence one less; hardware_concurrency may return 0, which the
    // max turns into no helpers.
    unsigned helpers = std::max(1u, std::thread::hardware_concurrency()) - 1;
    helpers = std::min<unsigned>(helpers, static_cast<unsigned>(tileCount - 1));
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < helpers; ++i) threads.emplace_back(work, false);
    work(true);
    for (auto& t : threads) t.join();

    auto data = std::make_shared<NavMeshData>();
    data->settings_ = settings;
    data->bounds_.center = Vector3{baker.bmin()[0] + baker.bmax()[0], baker.bmin()[1] + baker.bmax()[1],
                                   baker.bmin()[2] + baker.bmax()[2]} * 0.5f;
    data->bounds_.extents = Vector3{baker.bmax()[0] - baker.bmin()[0], baker.bmax()[1] - baker.bmin()[1],
                                    baker.bmax()[2] - baker.bmin()[2]} * 0.5f;
    data->mesh_ = dtAllocNavMesh();
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof(params));
    std::copy(baker.bmin(), baker.bmin() + 3, params.orig);
    params.tileWidth = baker.tileWorld();
    params.tileHeight = baker.tileWorld();
    // Detour derives the bit split of its references from these two limits, so they must match the
    // one worked out above.
    params.maxTiles = tileCount;
    params.maxPolys = 1 << polyBits;
    bool ok = data->mesh_ && dtStatusSucceed(data->mesh_->init(&params));
    // Goes through every tile even after a failure, since each block not taken over by the mesh
    // has to be freed here.
    for (auto& r : results) {
        if (!r.error.empty()) {
            Log::Error(r.error);
            ok = false;
        }
        if (!r.data) continue;
        // With DT_TILE_FREE_DATA the mesh owns the block once addTile succeeds, and not before.
        if (ok && dtStatusSucceed(data->mesh_->addTile(r.data, r.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            ++data->tiles_;
            data->polygons_ += r.polygons;
        } else {
            dtFree(r.data);
            ok = false;
        }
    }
    if (!ok) {
        Log::Error("Navigation bake failed");
        return nullptr;
    }
    if (data->polygons_ == 0) Log::Warning("Navigation bake: nothing walkable was found");
    if (progress) progress(1.0f);
    return data;
}

}  // namespace engine
