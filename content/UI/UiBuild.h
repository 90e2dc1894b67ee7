#pragma once
// Small builders the content's UI templates share.
#include "engine/core/Math.h"

namespace engine {
class Image;
class SceneObject;
class Sprite;
class Text;
}  // namespace engine

namespace content::ui {

// A child object with a UI rectangle of `size`, placed `at` from its anchor (the parent's centre).
engine::SceneObject& Child(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at = {});
// A centred text of `fontSize` on `obj` that lets pointer events through.
engine::Text& Label(engine::SceneObject& obj, int fontSize);
// The generated icon at a Resources path (scripts/make-icons draws them), or nullptr with a logged error.
engine::Sprite* IconSprite(const char* path);
// The paths of the icons a player sees beside prices and balances.
inline constexpr const char* kCoinIcon = "UI/Icons/Currency/Coin";
inline constexpr const char* kGemIcon = "UI/Icons/Currency/Gem";
// A child picture of `size` at `at` showing that icon; it lets pointer events through.
engine::Image& Icon(engine::SceneObject& parent, const char* name, const char* path, engine::Vector2 size,
                    engine::Vector2 at = {});

}  // namespace content::ui
