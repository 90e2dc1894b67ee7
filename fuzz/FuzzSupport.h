#pragma once
// Shared bits of the fuzz targets: quiet logging and a failure that libFuzzer reports as a crash.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/util/Log.h"

namespace fuzz {

inline void Quiet() {
    static const bool once = [] {
        engine::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)once;
}

// Where targets that write files work: memory-backed when the machine has it, so that syncs cost
// nothing and the fuzzer spends its time in our code.
inline std::filesystem::path ScratchRoot() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// A broken invariant: printed, then abort so that libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

}  // namespace fuzz
