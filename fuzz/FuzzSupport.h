#pragma once
// Shared bits of the fuzz targets: quiet logging and a failure that libFuzzer reports as a crash.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/Runtime.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"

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

// A runtime on the checkout's content with a data folder of its own, made afresh every kInputsPerRuntime
// inputs (objects and logged-once state pile up otherwise). Each input starts from an empty store in
// memory; nothing is saved unless a target saves.
class GameRuntime {
public:
    static constexpr int kInputsPerRuntime = 2000;
    GameRuntime() {
        root_ = ScratchRoot() / ("fuzz-game-" + std::to_string(std::random_device{}()));
        Fresh();
    }
    ~GameRuntime() {
        runtime_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // Called at the start of each input.
    engine::Runtime& Next() {
        if (++inputs_ > kInputsPerRuntime) Fresh();
        runtime_->prefs().DeleteAll();
        return *runtime_;
    }
    const std::filesystem::path& root() const { return root_; }

private:
    void Fresh() {
        runtime_.reset();
        engine::RuntimeOptions options;
        options.dataDir = root_ / "data";
        runtime_ = std::make_unique<engine::Runtime>(options);
        inputs_ = 1;
    }
    std::filesystem::path root_;
    std::unique_ptr<engine::Runtime> runtime_;
    int inputs_ = 0;
};

// Stores the input under key the way a damaged or hand-edited store might hold it: the first byte picks
// text (most inputs), a 32-bit int or a float from the next four bytes.
inline void StoreAny(engine::PreferenceStore& prefs, std::string_view key, const std::uint8_t* data, std::size_t size) {
    if (size >= 5 && data[0] == 1) {
        std::int32_t i;
        std::memcpy(&i, data + 1, 4);
        prefs.SetInt(key, i);
    } else if (size >= 5 && data[0] == 2) {
        float f;
        std::memcpy(&f, data + 1, 4);
        prefs.SetFloat(key, f);  // refused (logged) when not finite
    } else {
        prefs.SetString(key, std::string(reinterpret_cast<const char*>(data), size));
    }
}

// A broken invariant: printed, then abort so that libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

}  // namespace fuzz
