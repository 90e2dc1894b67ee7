#pragma once
#include <chrono>
#include <functional>

namespace engine {

class Runtime;

// Keeps a crash from costing more than the last kIntervalSeconds of play: writes the preference store's
// changed values once that much real time has passed since the last write (by the frame clock's
// unscaled time or the wall clock, whichever is first), and at once when the app is paused or loses
// focus. Each write is one Save, so one transaction. Lives no longer than its runtime.
class AppAutosave {
public:
    static constexpr double kIntervalSeconds = 30;
    // onWriting is called just before each write it makes, onWritten with its result (true: on disk).
    explicit AppAutosave(Runtime& runtime, std::function<void()> onWriting = {},
                         std::function<void(bool)> onWritten = {});
    ~AppAutosave();
    AppAutosave(const AppAutosave&) = delete;
    AppAutosave& operator=(const AppAutosave&) = delete;

    // Writes the changed values now; returns the store's Save result.
    bool SaveNow();
    // Off: only the frame clock times the writes (unpaced headless runs, whose frames owe nothing to
    // the wall clock, so that their writes fall on the same frames under any load).
    void UseWallClock(bool on) { wallClock_ = on; }

private:
    void OnFrameEnd();

    Runtime& runtime_;
    std::function<void()> onWriting_;
    std::function<void(bool)> onWritten_;
    int hook_ = 0;
    int pauseListener_ = 0;
    int focusListener_ = 0;
    double lastUnscaled_ = 0;                              // frame clock at the last write, s
    std::chrono::steady_clock::time_point lastWall_;       // wall clock at the last write
    bool wallClock_ = true;
};

}  // namespace engine
