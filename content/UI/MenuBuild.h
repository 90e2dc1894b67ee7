#pragma once
// Builders the menus and the HUD share: boxes, localized labels, images and buttons with listeners.
#include <functional>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {
class SceneObject;
class Button;
}  // namespace engine

namespace content::menu {

inline constexpr engine::Color kPanelColor{0.05f, 0.07f, 0.1f, 0.9f};
inline constexpr engine::Color kButtonColor{0.2f, 0.45f, 0.3f, 1};
inline constexpr engine::Color kBarBack{0.1f, 0.1f, 0.1f, 0.8f};

// A rectangle of `size` at `at` from `anchor` of the parent (its centre unless given).
engine::SceneObject& Box(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at = {},
                         engine::Vector2 anchor = {0.5f, 0.5f});
engine::Image& Fill(engine::SceneObject& obj, engine::Color color);
// A centred text; with a term it follows the current language.
engine::Text& Label(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at, int fontSize,
                    const char* term = nullptr);
// A button with an optional localized caption calling `onClick`.
engine::Button& MakeButton(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at,
                           const char* term, std::function<void()> onClick, engine::Vector2 anchor = {0.5f, 0.5f});
// A panel of `size` in the middle of `parent`, closed until something opens it.
engine::SceneObject& Panel(engine::SceneObject& parent, const char* name, engine::Vector2 size);
// A filled bar: the returned image's fill amount is the bar's value.
engine::Image& Bar(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at,
                   engine::Color color, engine::Vector2 anchor = {0.5f, 0.5f});

}  // namespace content::menu
