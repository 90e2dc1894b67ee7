/*
 * Works out a canvas's scale, which canvas heads its tree, and how groups on an object and its
 * parents affect alpha and pointer input. A canvas and its scaler link up in Awake, whichever
 * wakes first, and scaleFactor goes through that link on later calls. OnEnable and OnDisable keep
 * the canvas listed in UiEvents. Group results are not stored: each query walks up the parents
 * afresh.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRect.h"

namespace engine {
Canvas::Canvas() = default;
Canvas::~Canvas() = default;

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = scaler_.get();
    // Before Awake the link may still be empty, and a scaler being destroyed must not count, so
    // both cases search the object again.
    if (!awoken() || (scaler && scaler->destroyRequested())) scaler = sceneObject().GetComponent<CanvasScaler>();
    if (scaler && scaler->enabled()) return scaler->ComputeScaleFactor();
    return scaleFactor_;
}

bool Canvas::isRootCanvas() const {
    // A remembered canvas above that is being destroyed no longer counts: look again.
    const bool aboveGone = hadAbove_ && (!above_ || above_->destroyRequested());
    // hadAbove_ is kept beside above_ because an empty reference alone could mean either that none
    // was found or that the one found has died.
    if (rootKnown_ && !aboveGone) return !hadAbove_;
    above_.reset();
    hadAbove_ = false;
    for (SceneObject* o = sceneObject().parent(); o && !hadAbove_; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) {
            above_ = c;
            hadAbove_ = true;
        }
    rootKnown_ = true;
    return !hadAbove_;
}

Canvas& Canvas::rootCanvas() {
    Canvas* top = this;
    // Walks to the very top without stopping, so the last canvas found wins.
    for (SceneObject* o = sceneObject().parent(); o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) top = c;
    return *top;
}

UiRect& Canvas::rect() { return sceneObject().GetOrAddComponent<UiRect>(); }

void Canvas::Awake() {
    scaler_ = sceneObject().GetComponent<CanvasScaler>();
    rect().SyncTransform();
}

void CanvasScaler::Awake() {
    if (auto* canvas = sceneObject().GetComponent<Canvas>(); canvas && !canvas->scaler_) canvas->scaler_ = this;
}

void Canvas::OnEnable() {
    auto& events = UiEvents::current();
    enableOrder_ = events.NextEnableOrder();
    events.AddCanvas(*this);
}

void Canvas::OnDisable() {
    // Disabling can happen with no runtime or no UiEvents left, and then there is no list to
    // leave.
    if (auto* events = Runtime::TryCurrent() ? Runtime::Current().FindService<UiEvents>() : nullptr)
        events->RemoveCanvas(*this);
}

float CanvasScaler::ComputeScaleFactor() const {
    return ComputeScaleFactor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // log2 needs positive ratios, so an unset size gives a factor of 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1.0f;
    float logWidth = std::log2(screenWidth / referenceResolution.x);
    float logHeight = std::log2(screenHeight / referenceResolution.y);
    // A 1600x600 screen against 800x600 has logs 1 and 0: match 0 gives 2, match 1 gives 1, and
    // 0.5 gives about 1.41.
    float blended = Mathf::Lerp(logWidth, logHeight, matchWidthOrHeight);
    return std::pow(2.0f, blended);
}

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float a = 1.0f;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            a *= g->alpha();
            stop = stop || g->ignoreParentGroups;
        }
        // Checked after the inner loop, so every enabled group on this object counts even when one
        // of them ignores its parents.
        if (stop) break;
    }
    return a;
}

namespace {
template <class F>
bool allGroups(const SceneObject& object, F&& test) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!test(*g)) return false;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return true;
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    return allGroups(object, [](const CanvasGroup& g) { return g.interactable; });
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
    return allGroups(object, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

}  // namespace engine
