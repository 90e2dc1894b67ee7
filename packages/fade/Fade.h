#pragma once
#include <functional>

#include "engine/core/Math.h"

namespace engine {
class Image;
class CanvasGroup;
}

namespace fade {

// Fades of UI pieces over a duration, driven by a small component on the faded object (so a fade
// pauses while its object is inactive and ends with it). A new fade of the same target replaces the
// running one (whose completion is then not called). A duration of 0 or less applies the end at once.
// Fades run on unscaled time unless asked otherwise.

// Fades an image's colour (alpha included) to `target`; calls onComplete once it gets there.
void FadeImage(engine::Image& image, engine::Color target, float duration, std::function<void()> onComplete = {},
               bool unscaledTime = true);
// Fades a canvas group's alpha to `alpha`; calls onComplete once it gets there.
void FadeCanvasGroup(engine::CanvasGroup& group, float alpha, float duration, std::function<void()> onComplete = {},
                     bool unscaledTime = true);
// Stops a running fade of the target where it stands (no completion call).
void Cancel(engine::Image& image);
void Cancel(engine::CanvasGroup& group);
// True while a fade of the target runs.
bool IsFading(const engine::Image& image);
bool IsFading(const engine::CanvasGroup& group);

}  // namespace fade
