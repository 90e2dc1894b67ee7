#pragma once
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace fade {

// Runs the fades of the UI pieces on its object (added by the fade functions; not for direct use).
class FadeDriver : public engine::Behaviour {
public:
    struct Job {
        engine::Ref<engine::Component> target;
        engine::Color from, to;  // an alpha fade uses only the alpha
        float duration = 0;
        float elapsed = 0;
        bool unscaled = true;
        std::function<void(engine::Color)> apply;
        std::function<void()> onComplete;
    };

    // Starts a job, replacing one of the same target.
    void Begin(Job job);
    // Drops the job of a target; returns whether there was one.
    bool Drop(const engine::Component& target);
    bool Has(const engine::Component& target) const;

    void Update() override;

private:
    std::vector<Job> jobs_;
};

}  // namespace fade
