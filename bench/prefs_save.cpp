#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/util/PreferenceStore.h"

namespace {
// Each iteration changes 1,000 keys (ints, floats and strings) and saves them in one transaction.
void BM_PreferenceStoreSave1000ChangedKeys(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("prefs-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    {
        engine::PreferenceStore store(dir / "prefs.sqlite");
        int round = 0;
        for (auto _ : state) {
            ++round;
            for (int i = 0; i < 1000; ++i) {
                const std::string key = "Key_" + std::to_string(i);
                switch (i % 3) {
                    case 0: store.SetInt(key, round + i); break;
                    case 1: store.SetFloat(key, static_cast<float>(round) * 0.5f + static_cast<float>(i)); break;
                    default: store.SetString(key, "value " + std::to_string(round)); break;
                }
            }
            if (!store.Save()) state.SkipWithError("Save failed");
        }
        state.SetItemsProcessed(state.iterations() * 1000);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_PreferenceStoreSave1000ChangedKeys)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
