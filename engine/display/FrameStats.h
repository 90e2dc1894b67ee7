#pragma once
#include <array>
#include <chrono>
#include <ctime>

namespace engine {

// What the window's last frame cost, pass by pass: draw calls, instances and triangles sent, and the
// drawing thread's CPU time and the wall time spent in each pass. Under a software rasteriser the
// drawing thread shades every vertex and bins every triangle, so its CPU time per pass shows where a
// frame goes. With `finishEachPass` each pass waits for the GPU (glFinish) before it is timed, so the
// wall time includes rasterising it too; this slows the frame and is meant for measuring only.
struct FrameStats {
    enum Pass { Collect, Shadow, Sky, Terrain, Meshes, Details, Transparent, Particles, WorldUi, ScreenUi, Swap, kPasses };
    struct PassCost {
        int draws = 0;
        long long instances = 0;
        long long triangles = 0;
        double cpuMs = 0;   // the drawing thread's CPU time
        double wallMs = 0;
    };
    std::array<PassCost, kPasses> passes{};
    bool finishEachPass = false;

    static const char* Name(int pass) {
        static const char* const names[kPasses] = {"collect", "shadow", "sky", "terrain", "meshes", "details",
                                                   "transparent", "particles", "worldUi", "screenUi", "swap"};
        return pass >= 0 && pass < kPasses ? names[pass] : "?";
    }
    void Reset() {
        for (PassCost& p : passes) p = {};
    }
    void Count(int pass, int draws, long long instances, long long triangles) {
        passes[pass].draws += draws;
        passes[pass].instances += instances;
        passes[pass].triangles += triangles;
    }
};

// Adds the time from its making to its end to one pass of `stats` (nothing when `stats` is null).
class PassTimer {
public:
    PassTimer(FrameStats* stats, int pass, void (*finish)() = nullptr) : stats_(stats), pass_(pass), finish_(finish) {
        if (!stats_) return;
        cpu_ = threadCpu();
        wall_ = std::chrono::steady_clock::now();
    }
    ~PassTimer() {
        if (!stats_) return;
        if (stats_->finishEachPass && finish_) finish_();
        stats_->passes[pass_].cpuMs += threadCpu() - cpu_;
        stats_->passes[pass_].wallMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_).count();
    }
    PassTimer(const PassTimer&) = delete;
    PassTimer& operator=(const PassTimer&) = delete;

private:
    static double threadCpu() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    }
    FrameStats* stats_;
    int pass_;
    void (*finish_)();
    double cpu_ = 0;
    std::chrono::steady_clock::time_point wall_;
};

}  // namespace engine
