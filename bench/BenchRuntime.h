#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/util/Log.h"

// A quiet runtime whose data lives in a temporary folder named after the benchmark, removed at the end.
struct BenchRuntime {
    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> rt;

    BenchRuntime(const std::string& name, std::uint32_t seed)
        : dir(std::filesystem::temp_directory_path() / ("animalgame-bench-" + name)) {
        engine::Log::SetConsoleEnabled(false);
        engine::RuntimeOptions options;
        options.dataDir = dir;
        options.seed = seed;
        rt = std::make_unique<engine::Runtime>(options);
    }
    ~BenchRuntime() {
        rt.reset();
        std::filesystem::remove_all(dir);
    }
    BenchRuntime(const BenchRuntime&) = delete;
    BenchRuntime& operator=(const BenchRuntime&) = delete;
};
