// Navigation bake of the largest map: a 1025-sample, 2000 x 2000 unit generated terrain with hills, a
// lake (excluded as water) and a few flat areas, at cell sizes 1 and 2.
#include <benchmark/benchmark.h>

#include "engine/nav/NavMesh.h"
#include "engine/terrain/TerrainGenerator.h"
#include "engine/util/Log.h"

namespace {
using namespace engine;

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

void BM_GenerateLargestTerrain(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(LargestMap());
}
BENCHMARK(BM_GenerateLargestTerrain)->Unit(benchmark::kMillisecond);

// range(0): cell size in tenths of a unit.
void BM_BakeLargestMap(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    auto terrain = LargestMap();
    NavMeshBuildSettings s;
    s.cellSize = static_cast<float>(state.range(0)) / 10.0f;
    s.cellHeight = 0.25f;
    s.waterLevel = 28;
    int polygons = 0, tiles = 0;
    for (auto _ : state) {
        auto mesh = NavMesh::Bake(s, terrain.get(), {});
        if (!mesh) {
            state.SkipWithError("bake failed");
            break;
        }
        polygons = mesh->polygonCount();
        tiles = mesh->tileCount();
    }
    state.counters["polygons"] = polygons;
    state.counters["tiles"] = tiles;
}
BENCHMARK(BM_BakeLargestMap)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
