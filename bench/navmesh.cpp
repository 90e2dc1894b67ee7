// Navigation bake of the largest map (a 1025-sample, 2000 x 2000 unit generated terrain with hills, a
// lake excluded as water and a few flat areas), side by side with a direct Recast tiled bake of the same
// triangles with the same settings on every core (and on 8 threads, the engine's former cap).
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "bench/SideBySide.h"
#include "engine/nav/NavMesh.h"
#include "engine/terrain/TerrainGenerator.h"
#include "engine/util/Log.h"

namespace {
using namespace engine;

// The seed and every setting are fixed, so each call builds the same terrain and bake counts can
// be compared between runs.
std::shared_ptr<TerrainData> LargestMap() {
    TerrainGenSettings gen;
    gen.seed = 2024;
    gen.resolution = 1025;
    gen.size = {2000, 300, 2000};
    gen.baseHeight = 30;
    gen.hills = {120, 90, 220};
    gen.lake = {true, {1300, 700}, 220, 28, 20};
    gen.flatAreas = {{{400, 400}, 80}, {{1600, 1600}, 60}};
    return TerrainGenerator::Generate(gen);
}

// Benchmark arguments are integers, so the cell size arrives in tenths: 10 gives 1.0 and 20 gives
// 2.0. Both bakes receive the same settings, and fields not set here keep their defaults.
NavMeshBuildSettings Settings(int cellTenths) {
    NavMeshBuildSettings s;
    s.cellSize = static_cast<float>(cellTenths) / 10.0f;
    s.cellHeight = 0.25f;
    // This must hold a value, because RawBake dereferences it without a check.
    s.waterLevel = 28;
    return s;
}

// hardware_concurrency may return 0 when the count is unknown; the result is then 1.
unsigned AllCores() { return std::max(1u, std::thread::hardware_concurrency()); }

// What a bake produced, to tell that both sides made the same mesh.
struct BakeCount {
    int tiles = 0;
    int polygons = 0;
    friend bool operator==(const BakeCount&, const BakeCount&) = default;
};

// A tiled Recast bake written straight against the library: the terrain's triangles are made once
// (before timing), each tile rasterises those of its cells, and the tiles build on `threads` threads.
class RawBake {
public:
    // Keeps a reference to the terrain but copies the settings, so the terrain must outlive this
    // object. The work here falls outside Bake, and so outside its timing.
    RawBake(const TerrainData& t, const NavMeshBuildSettings& s) : t_(t), s_(s) {
        res_ = t.heightmapResolution();
        Vector3 size = t.size();
        // There is one cell fewer than samples along a side: 1025 samples over 2000 units give
        // 1024 cells of 1.953125 units.
        dx_ = size.x / static_cast<float>(res_ - 1);
        dz_ = size.z / static_cast<float>(res_ - 1);
        // Row by row along z, so that sample (x, z) is vertex z * res_ + x, the index BuildTile
        // computes.
        for (int z = 0; z < res_; ++z)
            for (int x = 0; x < res_; ++x)
                verts_.insert(verts_.end(), {static_cast<float>(x) * dx_, height(x, z) * size.y, static_cast<float>(z) * dz_});
        cs_ = s.cellSize;
        ch_ = s.cellHeight;
        walkableHeight_ = static_cast<int>(std::ceil(s.agentHeight / ch_));
        // Walkable ground may rise by 2 * cs_ * tan(slope) across two cells, and one cell height
        // covers rounding. A smaller climb would cut steep but walkable slopes apart. With a 40
        // degree slope, cell size 1 and cell height 0.25 this is about 1.93, which floors to 7
        // height steps.
        float climb = std::max(s.agentClimb, 2 * cs_ * std::tan(s.agentSlope * Mathf::Deg2Rad) + ch_);
        walkableClimb_ = static_cast<int>(std::floor(climb / ch_));
        walkableRadius_ = static_cast<int>(std::ceil(s.agentRadius / cs_));
        border_ = walkableRadius_ + 3;
        auto [mn, mx] = std::minmax_element(t.heights().begin(), t.heights().end());
        // All tiles share this vertical range, so their heights are quantised from the same base
        // and neighbouring edges can line up. The extra unit at each end and the agent's height on
        // top leave room around the terrain.
        bmin_[0] = 0, bmin_[1] = *mn * size.y - 1, bmin_[2] = 0;
        bmax_[0] = size.x, bmax_[1] = *mx * size.y + s.agentHeight + 1, bmax_[2] = size.z;
        tileWorld_ = static_cast<float>(s.tileSize) * cs_;
        tilesX_ = std::max(1, static_cast<int>(std::ceil((bmax_[0] - bmin_[0]) / tileWorld_)));
        tilesZ_ = std::max(1, static_cast<int>(std::ceil((bmax_[2] - bmin_[2]) / tileWorld_)));
    }

    // Workers draw tile numbers from one atomic counter and each writes only the slot it drew, so
    // no lock is needed. The calling thread works too: 8 threads means 7 started, and 0 or 1 means
    // none. Tiles are added afterwards in index order, whatever order they finished in.
    BakeCount Bake(unsigned threads) const {
        const int count = tilesX_ * tilesZ_;
        std::vector<Tile> tiles(static_cast<std::size_t>(count));
        std::atomic<int> next{0};
        auto work = [&] {
            for (int i = next++; i < count; i = next++) tiles[static_cast<std::size_t>(i)] = BuildTile(i % tilesX_, i / tilesX_);
        };
        std::vector<std::thread> pool;
        for (unsigned i = 1; i < threads; ++i) pool.emplace_back(work);
        work();
        for (auto& th : pool) th.join();

        dtNavMesh* mesh = dtAllocNavMesh();
        dtNavMeshParams params;
        std::memset(&params, 0, sizeof(params));
        std::copy(bmin_, bmin_ + 3, params.orig);
        params.tileWidth = params.tileHeight = tileWorld_;
        params.maxTiles = count;
        // Tile and polygon numbers share 22 bits of Detour's 32-bit polygon reference, which
        // leaves 10 for the salt. For 60 tiles, tileBits is 6 and each tile may hold 1 << 16 =
        // 65536 polygons.
        int tileBits = 0;
        while ((1 << tileBits) < count) ++tileBits;
        params.maxPolys = 1 << (22 - tileBits);
        mesh->init(&params);
        BakeCount out;
        for (auto& tile : tiles) {
            if (!tile.data) continue;
            // With DT_TILE_FREE_DATA a successful add hands the buffer to the mesh, which frees it
            // in dtFreeNavMesh; after a failed add it still belongs to this loop.
            if (dtStatusSucceed(mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
                ++out.tiles;
                out.polygons += tile.polygons;
            } else {
                dtFree(tile.data);
            }
        }
        dtFreeNavMesh(mesh);
        return out;
    }

private:
    // A null data pointer means the tile gave no mesh. Otherwise the buffer comes from Detour's
    // allocator and passes to Bake.
    struct Tile {
        unsigned char* data = nullptr;
        int size = 0;
        int polygons = 0;
    };

    float height(int x, int z) const {
        return t_.heights()[static_cast<std::size_t>(z) * static_cast<std::size_t>(res_) + static_cast<std::size_t>(x)];
    }

    // Runs on several threads at once: it only reads the members and allocates its own Recast
    // objects.
    Tile BuildTile(int tx, int tz) const {
        Tile out;
        rcContext ctx(false);
        const float pad = static_cast<float>(border_) * cs_;
        // The tile is widened by border_ cells on each side so that erosion and regions near its
        // edge see the neighbouring ground. The heightfield's size below must include the same
        // border.
        float tmin[3] = {bmin_[0] + static_cast<float>(tx) * tileWorld_ - pad, bmin_[1], bmin_[2] + static_cast<float>(tz) * tileWorld_ - pad};
        float tmax[3] = {bmin_[0] + static_cast<float>(tx + 1) * tileWorld_ + pad, bmax_[1],
                         bmin_[2] + static_cast<float>(tz + 1) * tileWorld_ + pad};
        // Range of terrain cells touching the padded tile, clamped to the map. With cells of
        // 1.953125 units, bounds of 100 and 200 give 51 and 103, so cells 51 to 102 are used.
        int x0 = std::max(0, static_cast<int>(std::floor(tmin[0] / dx_)));
        int x1 = std::min(res_ - 1, static_cast<int>(std::ceil(tmax[0] / dx_)));
        int z0 = std::max(0, static_cast<int>(std::floor(tmin[2] / dz_)));
        int z1 = std::min(res_ - 1, static_cast<int>(std::ceil(tmax[2] / dz_)));
        std::vector<int> tris;
        for (int z = z0; z < z1; ++z)
            for (int x = x0; x < x1; ++x) {
                int v00 = z * res_ + x, v10 = v00 + 1, v01 = v00 + res_, v11 = v01 + 1;
                // This winding makes both normals point up; reversed, rcMarkWalkableTriangles
                // would leave every triangle unwalkable.
                tris.insert(tris.end(), {v00, v01, v10, v10, v01, v11});
            }
        const int nt = static_cast<int>(tris.size() / 3), nv = static_cast<int>(verts_.size() / 3);
        std::vector<unsigned char> areas(static_cast<std::size_t>(nt), RC_NULL_AREA);
        rcMarkWalkableTriangles(&ctx, s_.agentSlope, verts_.data(), nv, tris.data(), nt, areas.data());
        // Must follow the slope marking, which would otherwise turn these triangles walkable
        // again. Only triangles wholly under water go: with water at 28, corners at 26, 27 and
        // 27.5 are dropped, while 26, 27 and 29 stay.
        for (int i = 0; i < nt; ++i) {
            float top = -1e30f;
            for (int k = 0; k < 3; ++k) top = std::max(top, verts_[static_cast<std::size_t>(tris[static_cast<std::size_t>(i * 3 + k)]) * 3 + 1]);
            if (top < *s_.waterLevel) areas[static_cast<std::size_t>(i)] = RC_NULL_AREA;
        }
        const int size = s_.tileSize + 2 * border_;
        rcHeightfield* hf = rcAllocHeightfield();
        rcCreateHeightfield(&ctx, *hf, size, size, tmin, tmax, cs_, ch_);
        rcRasterizeTriangles(&ctx, verts_.data(), nv, tris.data(), areas.data(), nt, *hf, walkableClimb_);
        rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb_, *hf);
        rcFilterLedgeSpans(&ctx, walkableHeight_, walkableClimb_, *hf);
        rcFilterWalkableLowHeightSpans(&ctx, walkableHeight_, *hf);
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcBuildCompactHeightfield(&ctx, walkableHeight_, walkableClimb_, *hf, *chf);
        rcFreeHeightField(hf);
        rcErodeWalkableArea(&ctx, walkableRadius_, *chf);
        // The region builder reads this distance field, which in turn must be computed on the area
        // already eroded.
        rcBuildDistanceField(&ctx, *chf);
        int minArea = std::max(0, static_cast<int>(s_.minRegionArea / (cs_ * cs_)));
        // Areas in square units become cell counts: 50 is 50 cells at cell size 1 and 12 at cell
        // size 2.
        int mergeArea = std::max(minArea, static_cast<int>(50.0f / (cs_ * cs_)));
        rcBuildRegions(&ctx, *chf, border_, minArea, mergeArea);
        rcContourSet* cset = rcAllocContourSet();
        rcBuildContours(&ctx, *chf, 1.3f, static_cast<int>(12.0f / cs_), *cset, RC_CONTOUR_TESS_WALL_EDGES);
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
        // A tile without contours, or with a failed step, skips this block and returns with null
        // data; the frees below run either way.
        if (cset->nconts > 0 && rcBuildPolyMesh(&ctx, *cset, DT_VERTS_PER_POLYGON, *pmesh) &&
            rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cs_ * 6, ch_, *dmesh) && pmesh->npolys > 0) {
            for (int i = 0; i < pmesh->npolys; ++i) {
                // Detour's query filters match polygons by flag bits, so a polygon whose flags
                // stayed 0 would be passed over.
                pmesh->areas[i] = 0;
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
            // Detour's tile y is the grid's second horizontal axis, here world z.
            p.tileY = tz;
            std::copy(pmesh->bmin, pmesh->bmin + 3, p.bmin);
            std::copy(pmesh->bmax, pmesh->bmax + 3, p.bmax);
            p.cs = cs_;
            p.ch = ch_;
            p.buildBvTree = true;
            if (dtCreateNavMeshData(&p, &out.data, &out.size)) out.polygons = pmesh->npolys;
        }
        rcFreePolyMeshDetail(dmesh);
        rcFreePolyMesh(pmesh);
        rcFreeContourSet(cset);
        rcFreeCompactHeightfield(chf);
        return out;
    }

    const TerrainData& t_;
    NavMeshBuildSettings s_;
    int res_;
    float dx_, dz_;
    std::vector<float> verts_;
    float cs_, ch_;
    int walkableHeight_, walkableClimb_, walkableRadius_, border_;
    float bmin_[3], bmax_[3];
    float tileWorld_;
    int tilesX_, tilesZ_;
};

// Generated on the first call and kept until exit, so every bake uses one terrain and RawBake's
// reference stays valid.
std::shared_ptr<TerrainData>& Map() {
    static auto map = LargestMap();
    return map;
}

// A null mesh counts as zero tiles and polygons, which SameMesh rejects.
BakeCount EngineBake(const NavMeshBuildSettings& s) {
    auto mesh = NavMesh::Bake(s, Map().get(), {});
    return mesh ? BakeCount{mesh->tileCount(), mesh->polygonCount()} : BakeCount{};
}

// Both sides bake once untimed and must agree, tile for tile in count and polygon for polygon.
bool SameMesh(benchmark::State& state, const NavMeshBuildSettings& s, const RawBake& raw) {
    BakeCount e = EngineBake(s), r = raw.Bake(AllCores());
    state.counters["tiles"] = e.tiles;
    state.counters["polygons"] = e.polygons;
    // Two empty bakes would also be equal, hence the polygon check.
    if (e == r && e.polygons > 0) return true;
    std::string m = "engine baked " + std::to_string(e.tiles) + " tiles / " + std::to_string(e.polygons) +
                    " polygons, Recast " + std::to_string(r.tiles) + " / " + std::to_string(r.polygons);
    state.SkipWithError(m.c_str());
    return false;
}

void BM_GenerateLargestTerrain(benchmark::State& state) {
    // Calls LargestMap rather than Map, whose cached terrain would leave nothing to time.
    for (auto _ : state) benchmark::DoNotOptimize(LargestMap());
}
BENCHMARK(BM_GenerateLargestTerrain)->Unit(benchmark::kMillisecond);

// range(0): cell size in tenths of a unit.
void BM_Bake_Engine(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    NavMeshBuildSettings s = Settings(static_cast<int>(state.range(0)));
    RawBake raw(*Map(), s);
    if (!SameMesh(state, s, raw)) return;
    for (auto _ : state) benchmark::DoNotOptimize(EngineBake(s));
    state.counters["threads"] = AllCores();
}
BENCHMARK(BM_Bake_Engine)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);

// range(0): cell size in tenths of a unit; range(1): threads (0 = every core).
void BM_Bake_RawRecast(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    NavMeshBuildSettings s = Settings(static_cast<int>(state.range(0)));
    RawBake raw(*Map(), s);
    if (!SameMesh(state, s, raw)) return;
    unsigned threads = state.range(1) > 0 ? static_cast<unsigned>(state.range(1)) : AllCores();
    for (auto _ : state) benchmark::DoNotOptimize(raw.Bake(threads));
    state.counters["threads"] = threads;
}
BENCHMARK(BM_Bake_RawRecast)->Args({10, 0})->Args({10, 8})->Args({20, 0})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The names must match the registered ones exactly, including arguments and iteration count, so a
// change to a BENCHMARK line above has to be repeated here.
int main(int argc, char** argv) {
    return bench::RunSideBySide(
        argc, argv,
        {{"bake, cell 1: engine / raw Recast, every core", "BM_Bake_Engine/10/iterations:3",
          "BM_Bake_RawRecast/10/0/iterations:3", true},
         {"bake, cell 2: engine / raw Recast, every core", "BM_Bake_Engine/20/iterations:3",
          "BM_Bake_RawRecast/20/0/iterations:3", true},
         {"bake, cell 1: raw Recast every core / 8 threads", "BM_Bake_RawRecast/10/0/iterations:3",
          "BM_Bake_RawRecast/10/8/iterations:3", true}});
}
