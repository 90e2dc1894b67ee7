#pragma once
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiRect.h"

namespace engine {

class UiRect;
class Canvas;

// A corner, edge midpoint or centre of a box: text alignment and layout child alignment.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Changes the colours of the four corners of the graphic on its object before it is drawn
// (gradients and similar vertex effects).
class MeshEffect : public Behaviour {
public:
    using EngineComponent = MeshEffect;  // an engine component, not a game script
    // Corners in the order bottom-left, top-left, top-right, bottom-right.
    virtual void ModifyVertexColors(std::array<Color, 4>& corners) const = 0;
};

// Something drawn in a UI rectangle: its colour and whether the pointer hits it. Nothing is drawn
// headless; the values are kept for a drawing backend and for the game.
class Graphic : public Behaviour {
public:
    using EngineComponent = Graphic;  // an engine component, not a game script
    static constexpr ComponentKind kComponentKind = ComponentKind::Graphic;
    using ComponentKindOwner = Graphic;
    Color color = Color::white();
    // The corner colours a backend draws (bottom-left, top-left, top-right, bottom-right): the colour,
    // changed by the enabled mesh effects on this object in component order.
    std::array<Color, 4> VertexColors() const;
    // The pointer hit test considers this graphic.
    bool raycastTarget = true;

    // The UiRect on this object (added when missing).
    UiRect& rectTransform();
    // The nearest canvas above, or nullptr.
    Canvas* canvas() const;

    void Awake() override;
};

// A sprite, optionally cut by a fill amount (progress bars, cooldown dials).
class Image : public Graphic {
public:
    using EngineComponent = Image;  // an engine component, not a game script
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // FillOrigin values for Horizontal (Left, Right) and Vertical (Bottom, Top) fills; radial fills
    // count their corners or edges from the bottom (left) clockwise.
    enum FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };

    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    Sprite* sprite() const { return sprite_.get(); }
    void setSprite(Sprite* s) { sprite_ = s; }
    // The sprite shown: the override sprite when set, else the sprite.
    Sprite* overrideSprite() const { return override_ ? override_.get() : sprite_.get(); }
    void setOverrideSprite(Sprite* s) { override_ = s; }
    float fillAmount() const { return fillAmount_; }
    // Fill amount clamped to 0..1 (NaN counts as 0).
    void setFillAmount(float v) { fillAmount_ = v > 0 ? (v < 1 ? v : 1.0f) : 0.0f; }
    // Sizes the rectangle to the shown sprite's pixel size (nothing without a sprite).
    void SetNativeSize();

private:
    Ref<Sprite> sprite_;
    Ref<Sprite> override_;
    float fillAmount_ = 1.0f;
};

// A texture shown through a UV rectangle (downloaded pictures, render targets).
class RawImage : public Graphic {
public:
    using EngineComponent = RawImage;  // an engine component, not a game script
    Texture* texture() const { return texture_.get(); }
    void setTexture(Texture* t) { texture_ = t; }
    // The part of the texture shown, in 0..1 texture coordinates.
    Rect uvRect{0, 0, 1, 1};

private:
    Ref<Texture> texture_;
};

// A text label. The string is kept exactly as written, rich-text tags such as "<color=#ff0000>" included.
class Text : public Graphic {
public:
    using EngineComponent = Text;  // an engine component, not a game script
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
};

// A coloured outline around the graphic on the same object.
class Outline : public Behaviour {
public:
    using EngineComponent = Outline;  // an engine component, not a game script
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
};

}  // namespace engine
