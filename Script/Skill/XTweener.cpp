/*
 * Drives a tween's clock and leaves the animated property to overrides. OnEnable or Start takes
 * the values, then each Update gets a step from FrameStep, moves tweenTimer, and passes the
 * curve's result to ChangeValue. The play methods set direction, timer and endpoints, but do not
 * enable the component.
 */
#include "Script/Skill/XTweener.h"

#include <algorithm>
#include <type_traits>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"

namespace game {

// Keeps the timer and direction, unlike PlayForward.
void XTweener::Play() {
    playing = true;
    SetStartValue();
}

void XTweener::PlayForward() {
    tweenTimer = 0;
    reverse = 0;
    playing = true;
    SetStartValue();
}

void XTweener::PlayReverse() {
    reverse = -1;
    playing = true;
    // Just short of the end, because Update returns once the timer reaches duration: a duration of
    // 1 starts at 0.99.
    tweenTimer = duration - 0.01f;
    SetEndValue();
}

void XTweener::PlayBack() {
    playing = true;
    if (reverse != -1) {
        reverse = -1;
        tweenTimer = duration - 0.01f;
        SetEndValue();
    } else {
        tweenTimer = 0;
        reverse = 0;
        SetStartValue();
    }
}

void XTweener::ResetToBegin() {
    tweenTimer = 0;
    reverse = 0;
    playing = true;
    SetStartValue();
}

void XTweener::Stop() { playing = false; }

void XTweener::Sample(float factor) {
    playing = false;
    // The factor bypasses the animation curve.
    ChangeValue(factor);
}

void XTweener::SetActive(bool on) { setEnabled(on); }

void XTweener::SetPlayStyle(Style style) { playStyle = style; }

void XTweener::OnEnable() {
    if (!resetAndPlayOnEnable) return;
    SetValue();
    valuesTaken_ = true;
    playing = false;
    // Shows the start value while the delay runs.
    ChangeValue(0);
    playing = true;
    tweenTimer = -startDelay;
}

void XTweener::Start() {
    if (!valuesTaken_) SetValue();
    // Keeps the timer PlayReverse may have set before the first frame.
    if (reverse == -1) return;
    // Delays of -0.5 and 0.5 both wait half a second.
    if (startDelay < 0) startDelay = -startDelay;
    tweenTimer = -startDelay;
}

std::optional<float> XTweener::FrameStep() {
    if (!ignoreTimescale && engine::Time::timeScale() < 1) return std::nullopt;
    if (!playing) return std::nullopt;
    float dt = std::min(engine::Time::unscaledDeltaTime(), 0.2f);
    if (tweenTimer < 0) {
        tweenTimer += dt;
        // The frame that ends the delay yields no step either; movement begins on the next one.
        return std::nullopt;
    }
    return dt;
}

void XTweener::Update() {
    auto step = FrameStep();
    if (!step) return;
    const float dt = *step;
    // With zero duration the return below also avoids dividing by zero.
    if (duration == 0) ChangeValue(reverse == -1 ? 0.0f : 1.0f);
    if (tweenTimer >= duration) return;
    tweenTimer += reverse == -1 ? -dt : dt;
    // For duration 2 and timer 0.5: 0.5 / 0.02 / 100 = 0.25.
    float fraction = tweenTimer / (duration / 100) / 100;
    ChangeValue(animationCurve.Evaluate(fraction));
    if (tweenTimer >= 0 && tweenTimer < duration) return;
    switch (playStyle) {
        case Style::Once:
            tweenTimer = duration;
            playing = false;
            setEnabled(false);
            break;
        case Style::Loop:
            tweenTimer = reverse == -1 ? duration - 0.01f : 0.0f;
            break;
        case Style::PingPong:
            // Makes 0 count as forward, since negating it would not turn the tween around.
            if (reverse == 0) reverse = 1;
            reverse = -reverse;
            if (tweenTimer >= duration) tweenTimer = duration - 0.01f;
            break;
    }
}

std::vector<engine::Graphic*> XTweener::TargetGraphics(const std::string& type, bool includeChildren) const {
    auto& obj = sceneObject();
    // The null pointer argument only carries the component type.
    auto collect = [&](auto* kind) {
        using T = std::remove_pointer_t<decltype(kind)>;
        std::vector<engine::Graphic*> out;
        if (includeChildren) {
            for (auto* g : obj.GetComponentsInChildren<T>()) out.push_back(g);
        } else if (auto* g = obj.GetComponent<T>()) {
            out.push_back(g);
        }
        return out;
    };
    if (type == "Image") return collect(static_cast<engine::Image*>(nullptr));
    if (type == "RawImage") return collect(static_cast<engine::RawImage*>(nullptr));
    if (type == "Text") return collect(static_cast<engine::Text*>(nullptr));
    // The object's own kind decides, so an Image here leaves Text children out.
    if (obj.GetComponent<engine::Image>()) return collect(static_cast<engine::Image*>(nullptr));
    if (obj.GetComponent<engine::RawImage>()) return collect(static_cast<engine::RawImage*>(nullptr));
    if (obj.GetComponent<engine::Text>()) return collect(static_cast<engine::Text*>(nullptr));
    return includeChildren ? collect(static_cast<engine::Graphic*>(nullptr)) : std::vector<engine::Graphic*>{};
}

}  // namespace game
