/*
 * Flips the target graphics between shown and hidden, timing each phase with phaseTime_ instead of
 * the curve. OnEnable starts a shown phase, and FrameStep supplies the time to Update.
 */
#include "Script/Skill/XTweenBlink.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"

namespace game {

void XTweenBlink::OnEnable() {
    if (!resetAndPlayOnEnable) return;
    count = 0;
    phaseTime_ = 0;
    value = true;
    ObjectType();
    playing = true;
    tweenTimer = -startDelay;
}

void XTweenBlink::ObjectType() {
    for (auto* g : TargetGraphics(type, includeChildren)) g->setEnabled(value);
}

void XTweenBlink::Update() {
    auto step = FrameStep();
    if (!step) return;
    const float dt = *step;
    phaseTime_ += dt;
    float phaseLength = value ? onTime : offTime;
    if (phaseTime_ < phaseLength) return;
    // Any overshoot is dropped, so phases last whole frames.
    phaseTime_ = 0;
    if (!value) {
        // A blink counts when the graphics reappear, so the last one ends with them shown.
        ++count;
        value = true;
        ObjectType();
        if (blinkTimes > 0 && count >= blinkTimes) {
            playing = false;
            if (deactivateWhenDone) sceneObject().SetActive(false);
            else setEnabled(false);
        }
        return;
    }
    value = false;
    ObjectType();
}

}  // namespace game
