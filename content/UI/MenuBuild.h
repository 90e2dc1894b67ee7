#pragma once
// Builders the menus and the HUD share: boxes, localized labels, images and buttons with listeners.
#include <functional>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {
class SceneObject;
class Button;
class Sprite;
class Toggle;
}  // namespace engine

namespace content::menu {

// The game's one palette: a dark panel, one accent for actions, coins, gems, danger.
inline constexpr engine::Color kPanelColor{0.09f, 0.12f, 0.17f, 0.96f};
inline constexpr engine::Color kCellColor{0.16f, 0.2f, 0.27f, 1};
inline constexpr engine::Color kButtonColor{0.18f, 0.5f, 0.36f, 1};
inline constexpr engine::Color kQuietColor{0.27f, 0.32f, 0.4f, 1};  // secondary buttons and tabs
inline constexpr engine::Color kCoinColor{1.0f, 0.8f, 0.25f, 1};
inline constexpr engine::Color kGemColor{0.45f, 0.8f, 1.0f, 1};
inline constexpr engine::Color kDangerColor{0.85f, 0.25f, 0.22f, 1};
inline constexpr engine::Color kDimColor{0, 0, 0, 0.6f};
inline constexpr engine::Color kBarBack{0.1f, 0.1f, 0.1f, 0.8f};
// Sizes at the 1920 x 1080 reference.
inline constexpr int kTextSize = 28, kTitleSize = 40, kSmallSize = 24;

// A rectangle of `size` at `at` from `anchor` of the parent (its centre unless given).
engine::SceneObject& Box(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at = {},
                         engine::Vector2 anchor = {0.5f, 0.5f});
engine::Image& Fill(engine::SceneObject& obj, engine::Color color);
// A rounded, nine-sliced fill (the game's panel and button shape).
engine::Image& Rounded(engine::SceneObject& obj, engine::Color color);
// The rounded shape, made once: a white rounded square with its corners as nine-slice borders.
engine::Sprite* RoundedSprite();
// Anchors the object's rectangle between two fractions of its parent's, its corners offset from them.
void Place(engine::SceneObject& obj, engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 offsetMin,
           engine::Vector2 offsetMax);
// Stretches the object's rectangle over its parent's, `inset` in from each edge.
void Stretch(engine::SceneObject& obj, float inset = 0);
// A dialog: a full-screen dimmer `name` (closed until opened) holding a centred window of `size` with a
// title (when given) and, unless the dialog has its own, a close button "CloseButton" in its top right
// corner calling `onClose` (by default it closes the dialog). Children placed from the dialog's centre
// land in the window.
engine::SceneObject& Dialog(engine::SceneObject& parent, const char* name, engine::Vector2 size, const char* titleTerm,
                            bool closeButton = true, std::function<void()> onClose = nullptr);
// A centred text; with a term it follows the current language.
engine::Text& Label(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at, int fontSize,
                    const char* term = nullptr);
// A button with an optional localized caption calling `onClick`.
engine::Button& MakeButton(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at,
                           const char* term, std::function<void()> onClick, engine::Vector2 anchor = {0.5f, 0.5f});
// The look of a toggle on `obj` (call before adding its caption and icon, which draw over it): the quiet
// rounded shape, and over it the accent one as the toggle's graphic, shown while the toggle is on. The
// toggle is added here.
engine::Toggle& ToggleFace(engine::SceneObject& obj);
// The face of a button `width` wide that offers the coin video: the video picture on its left, its
// caption ("+300") in the coin colour beside it.
void VideoOfferFace(engine::SceneObject& button, float width);
// A panel of `size` in the middle of `parent`, closed until something opens it.
engine::SceneObject& Panel(engine::SceneObject& parent, const char* name, engine::Vector2 size);
// A vertical scroll view `name` of `size` at `at`: a masked viewport that drags its content. Returns
// the content (stretched across the top, as tall as its layout): add the layout group to it.
engine::SceneObject& ScrollList(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at);
// A filled bar: the returned image's fill amount is the bar's value.
engine::Image& Bar(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at,
                   engine::Color color, engine::Vector2 anchor = {0.5f, 0.5f});

// A screen-space canvas `name` on the "UI" layer, scaled from the 1920 x 1080 reference screen
// (width and height weighed evenly), drawn in `sortingOrder`.
engine::SceneObject& ScreenCanvas(const char* name, int sortingOrder = 0);

}  // namespace content::menu
