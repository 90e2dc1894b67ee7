/*
 * Advances a list of fade jobs each frame, holding at most one per target because Begin drops the
 * old one first. Update writes the blended colour, removes finished jobs and calls their
 * completions last.
 */
#include "packages/fade/FadeDriver.h"

#include <algorithm>
#include <utility>

#include "engine/core/Time.h"

namespace fade {

void FadeDriver::Begin(Job job) {
    Drop(*job.target);
    jobs_.push_back(std::move(job));
}

bool FadeDriver::Drop(const engine::Component& target) {
    // Jobs whose target no longer exists are swept out as well.
    auto n = std::erase_if(jobs_, [&](const Job& j) { return !j.target || j.target.get() == &target; });
    return n > 0;
}

bool FadeDriver::Has(const engine::Component& target) const {
    return std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.target.get() == &target; });
}

void FadeDriver::Update() {
    // Completions may start new fades on this driver, so they run after the pass over the jobs.
    std::vector<std::function<void()>> done;
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (!it->target) {
            it = jobs_.erase(it);
            continue;
        }
        it->elapsed += it->unscaled ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
        // With a duration of 0.5 s, 0.2 s elapsed gives 0.4; the clamp keeps a late frame from
        // overshooting the end colour.
        float t = it->duration > 0 ? engine::Mathf::Clamp01(it->elapsed / it->duration) : 1.0f;
        it->apply(engine::Color::Lerp(it->from, it->to, t));
        if (t >= 1.0f) {
            // Moved out first, because the erase below destroys the job.
            if (it->onComplete) done.push_back(std::move(it->onComplete));
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& fn : done) fn();
}

}  // namespace fade
