#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/AnimationCurve.h"

namespace engine {
class Graphic;
}

namespace game {

// The base of the game's UI tweens: each member animates one property of its object from a start to
// an end value along a curve over a duration. Tweens run on unscaled time (a frame counts at most
// 0.2 s). A tween that plays once switches itself off at its end; with resetAndPlayOnEnable it starts
// over every time it is switched on.
class XTweener : public engine::Behaviour {
public:
    enum class Style { Once = 0, Loop = 1, PingPong = 2 };

    bool tweenerVisible = true;
    Style playStyle = Style::Once;
    engine::AnimationCurve animationCurve{{{0, 0, 0, 1}, {1, 1, 1, 0}}};
    float duration = 1;
    float startDelay = 0;
    // Runs even while the time scale is below 1; off, the tween stands still then.
    bool ignoreTimescale = true;
    // Elapsed time of the current pass; negative while waiting for the start delay.
    float tweenTimer = 0;
    // -1 plays backwards; any other value forwards.
    int reverse = 0;
    bool playing = true;
    bool resetAndPlayOnEnable = true;

    // Capture the object's current value and take the configured start and end.
    virtual void SetValue() {}
    // Set the animated value for an interpolation factor (clamped to 0..1) and apply it.
    virtual void ChangeValue(float) {}
    // Write the animated value to the object.
    virtual void ObjectType() {}
    // Continue from the current value toward the configured end.
    virtual void SetStartValue() {}
    // Go from the configured start to the current value.
    virtual void SetEndValue() {}

    void Play();
    void PlayForward();
    void PlayReverse();
    // Plays back the way it came: backwards after a forward play, forwards after a backward one.
    void PlayBack();
    void ResetToBegin();
    void Stop();
    // Stops and shows the value at `factor`.
    void Sample(float factor);
    // Switches the tween on or off.
    void SetActive(bool on);
    void SetPlayStyle(Style style);

    void OnEnable() override;
    void Start() override;
    void Update() override;

protected:
    // This frame's share of time for a playing tween, after the start delay has run out; nothing while
    // it is stopped, held by the time scale, or still waiting out its delay.
    std::optional<float> FrameStep();
    // The graphics a colour tween drives: of the kind `type` names ("Image", "RawImage", "Text"; when
    // empty, the first of those kinds on the object), on the object, and below it with includeChildren.
    std::vector<engine::Graphic*> TargetGraphics(const std::string& type, bool includeChildren) const;

private:
    // Switched on with resetAndPlayOnEnable, the tween took its values before its first frame; taking
    // them again then would take the start value it just applied as the object's own (a relative
    // position tween would add its offsets twice).
    bool valuesTaken_ = false;
};

}  // namespace game
