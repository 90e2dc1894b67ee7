/*
 * Writes changed preferences at the end of a frame once the interval has passed, or at once on
 * pause or loss of focus. The constructor registers these three triggers with the runtime, and
 * each ends in SaveNow, which restarts both clocks.
 */
#include "engine/app/AppAutosave.h"

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/util/PreferenceStore.h"

namespace engine {

AppAutosave::AppAutosave(Runtime& runtime, std::function<void()> onWriting, std::function<void(bool)> onWritten)
    : runtime_(runtime),
      onWriting_(std::move(onWriting)),
      onWritten_(std::move(onWritten)),
      lastUnscaled_(runtime.time().unscaledTime),
      lastWall_(std::chrono::steady_clock::now()) {
    // End of frame: no behaviour is half-way through a change then.
    hook_ = RuntimeInternal::AddPhaseHook(runtime_, Phase::EndFrame, [this](float) { OnFrameEnd(); });
    pauseListener_ = runtime_.onPause.AddListener([this](bool paused) {
        if (paused) SaveNow();
    });
    focusListener_ = runtime_.onFocus.AddListener([this](bool focused) {
        if (!focused) SaveNow();
    });
}

// The registered callbacks capture this, so they must be gone before the object is.
AppAutosave::~AppAutosave() {
    RuntimeInternal::RemovePhaseHook(runtime_, hook_);
    runtime_.onPause.RemoveListener(pauseListener_);
    runtime_.onFocus.RemoveListener(focusListener_);
}

bool AppAutosave::SaveNow() {
    // Restarted even if the save fails, so a timed retry waits a full interval instead of running
    // every frame.
    lastUnscaled_ = runtime_.time().unscaledTime;
    lastWall_ = std::chrono::steady_clock::now();
    PreferenceStore& prefs = runtime_.prefs();
    // Read before Save, which may change it.
    const bool writing = prefs.dirty();
    if (writing && onWriting_) onWriting_();
    const bool saved = prefs.Save();
    if ((writing || !saved) && onWritten_) onWritten_(saved);
    return saved;
}

void AppAutosave::OnFrameEnd() {
    if (!runtime_.prefs().dirty()) return;
    // After a write at 100 s, a change made at 110 s waits until 130 s; one made at 170 s is
    // written when that frame ends.
    const bool frameClockDue = runtime_.time().unscaledTime - lastUnscaled_ >= kIntervalSeconds;
    const bool wallClockDue =
        wallClock_ && std::chrono::steady_clock::now() - lastWall_ >= std::chrono::duration<double>(kIntervalSeconds);
    if (frameClockDue || wallClockDue) SaveNow();
}

}  // namespace engine
