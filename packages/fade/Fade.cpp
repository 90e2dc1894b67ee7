/*
 * Turns a fade request for an image or a canvas group into a job on the FadeDriver of the target's
 * object, which then advances it frame by frame. Both kinds go through start as colour fades and
 * differ only in the callback that writes the result. Cancelling and querying look up the same
 * driver, matching jobs by target.
 */
#include "packages/fade/Fade.h"

#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "packages/fade/FadeDriver.h"

namespace fade {
namespace {
void start(engine::Component& target, engine::Color from, engine::Color to, float duration,
           std::function<void(engine::Color)> apply, std::function<void()> onComplete, bool unscaled) {
    auto& obj = target.sceneObject();
    if (duration <= 0) {
        // Without this, an older fade of the same target would overwrite the end value on its next
        // update.
        if (auto* d = obj.GetComponent<FadeDriver>()) d->Drop(target);
        apply(to);
        if (onComplete) onComplete();
        return;
    }
    FadeDriver::Job job;
    job.target = &target;
    job.from = from;
    job.to = to;
    job.duration = duration;
    job.unscaled = unscaled;
    job.apply = std::move(apply);
    job.onComplete = std::move(onComplete);
    obj.GetOrAddComponent<FadeDriver>().Begin(std::move(job));
}

// Only looks for a driver, so asking does not add one to the object.
bool has(const engine::Component& target) {
    auto* d = target.sceneObject().GetComponent<FadeDriver>();
    return d && d->Has(target);
}
}  // namespace

void FadeImage(engine::Image& image, engine::Color target, float duration, std::function<void()> onComplete,
               bool unscaledTime) {
    // The job outlives this call, so its callback holds a Ref and checks it before writing.
    engine::Ref<engine::Image> ref = image;
    start(image, image.color, target, duration,
          [ref](engine::Color c) {
              if (ref) ref->color = c;
          },
          std::move(onComplete), unscaledTime);
}

void FadeCanvasGroup(engine::CanvasGroup& group, float alpha, float duration, std::function<void()> onComplete,
                     bool unscaledTime) {
    engine::Ref<engine::CanvasGroup> ref = group;
    // Both colours are white and differ only in alpha, so the colour job can carry a single
    // number; a requested alpha of 1.5 becomes 1.
    engine::Color from{1, 1, 1, group.alpha()}, to{1, 1, 1, engine::Mathf::Clamp01(alpha)};
    start(group, from, to, duration,
          [ref](engine::Color c) {
              if (ref) ref->setAlpha(c.a);
          },
          std::move(onComplete), unscaledTime);
}

void Cancel(engine::Image& image) {
    if (auto* d = image.sceneObject().GetComponent<FadeDriver>()) d->Drop(image);
}

void Cancel(engine::CanvasGroup& group) {
    if (auto* d = group.sceneObject().GetComponent<FadeDriver>()) d->Drop(group);
}

bool IsFading(const engine::Image& image) { return has(image); }
bool IsFading(const engine::CanvasGroup& group) { return has(group); }

}  // namespace fade
