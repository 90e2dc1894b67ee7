#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;
class CanvasScaler;
class UiRect;

// The root of a UI tree. A screen-overlay canvas covers the screen (its UiRect spans the screen divided
// by the scale factor); a world canvas is placed by its Transform and is not hit by the pointer.
// Canvases draw and take the pointer in sortingOrder (higher on top), then in the order they were
// enabled. A canvas below another canvas is part of that canvas's tree.
class Canvas : public Behaviour {
public:
    using EngineComponent = Canvas;  // an engine component, not a game script
    static constexpr ComponentKind kComponentKind = ComponentKind::Canvas;
    using ComponentKindOwner = Canvas;
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // The camera of a world canvas (unused by screen canvases).
    Camera* worldCamera = nullptr;

    // The scale from canvas units to screen pixels: the CanvasScaler's when the object has one, else
    // the own factor (1 unless set).
    float scaleFactor() const;
    void setScaleFactor(float f) { scaleFactor_ = f > 0 ? f : 1.0f; }
    // No canvas above this one. Remembered until this canvas's object (or one above it) moves to
    // another parent or a canvas is added above it, so the UI pass asks it of every canvas each frame
    // for the price of a compare, and a move elsewhere in the scene leaves the answer standing.
    bool isRootCanvas() const;
    // The top-most canvas of this canvas's tree.
    Canvas& rootCanvas();
    // The UiRect on the canvas's object (added when missing).
    UiRect& rect();
    // The order the canvas was last enabled in, for equal sorting orders.
    long long enableOrder() const { return enableOrder_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void OnAncestryChanged() override { rootKnown_ = false; }

private:
    friend class CanvasScaler;
    float scaleFactor_ = 1.0f;
    long long enableOrder_ = 0;
    Ref<CanvasScaler> scaler_;  // the scaler on this object, once either of them woke
    // The cached answer of isRootCanvas: the first canvas above (if there was one), while rootKnown_.
    mutable Ref<Canvas> above_;
    mutable bool hadAbove_ = false;
    mutable bool rootKnown_ = false;
};

// Sets the scale factor of the canvas on its object from the screen size.
class CanvasScaler : public Behaviour {
public:
    using EngineComponent = CanvasScaler;  // an engine component, not a game script
    void Awake() override;
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    // ConstantPixelSize: the factor itself.
    float scaleFactor = 1.0f;
    // ScaleWithScreenSize: the design size, and the blend between matching its width (0) and its
    // height (1), taken in log space so that 0.5 balances a screen twice as wide and half as tall.
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0.0f;

    // Returns the scale factor for the current screen size.
    float ComputeScaleFactor() const;
    // Returns the scale factor for a given screen size.
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;
};

// Alpha and pointer rules for an object and everything below it. Nested groups multiply their alpha
// and combine their flags, unless a group ignores the groups above it.
class CanvasGroup : public Behaviour {
public:
    using EngineComponent = CanvasGroup;  // an engine component, not a game script
    static constexpr ComponentKind kComponentKind = ComponentKind::CanvasGroup;
    using ComponentKindOwner = CanvasGroup;
    float alpha() const { return alpha_; }
    // Alpha clamped to 0..1.
    void setAlpha(float a) { alpha_ = Mathf::Clamp01(a); }
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The product of the alphas of the enabled groups from the object up (stopping after a group that
    // ignores its parents).
    static float EffectiveAlpha(const SceneObject& object);
    // False when an enabled group on the object or above it turns interaction off.
    static bool AllowsInteraction(const SceneObject& object);
    // False when an enabled group on the object or above it does not block the pointer.
    static bool AllowsRaycasts(const SceneObject& object);

private:
    float alpha_ = 1.0f;
};

}  // namespace engine
