#pragma once
#include <string>

#include "Script/Skill/XTweener.h"

namespace game {

// Blinks its object's image, raw image or text (and those below it with includeChildren): shown for
// onTime seconds, hidden for offTime, blinkTimes times (0: until stopped; count is the blinks done).
// After the last blink the graphics stay shown, or with deactivateWhenDone the object is switched off.
// Each blink starts after the start delay; `from` and `to` are unused.
class XTweenBlink : public XTweener {
public:
    float from = 0, onTime = 0.25f, to = 0, offTime = 0.25f;
    int count = 0, blinkTimes = 3;
    bool deactivateWhenDone = false;
    bool includeChildren = false;
    std::string type;
    // The graphics are shown.
    bool value = true;

    void OnEnable() override;
    void Update() override;
    void ObjectType() override;

private:
    float phaseTime_ = 0;
};

}  // namespace game
