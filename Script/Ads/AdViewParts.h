#pragma once
// What the two ad views share: finding the canvas they are on and showing the ad's pictures.
#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace game::adview {

// The rectangle of the canvas the view is on (the nearest one above it).
inline engine::UiRect* canvasRectOf(const engine::SceneObject& view) {
    auto* canvas = view.GetComponentInParent<engine::Canvas>();
    return canvas ? &canvas->rect() : nullptr;
}

inline engine::Vector2 sizeOf(const engine::UiRect* rect) {
    if (!rect) return {0, 0};
    const auto r = rect->rect();
    return {r.width, r.height};
}

inline bool portraitScreen() { return engine::Screen::width() < engine::Screen::height(); }

// Shows the texture on the image through a sprite the view owns.
inline void showPicture(engine::Image& image, const std::shared_ptr<engine::Texture>& texture,
                 std::unique_ptr<engine::Sprite>& sprite) {
    sprite = engine::Sprite::Create(texture);
    image.setSprite(sprite.get());
}

inline void centre(engine::UiRect& rect, engine::Vector2 size) {
    rect.setAnchorMin({0.5f, 0.5f});
    rect.setAnchorMax({0.5f, 0.5f});
    rect.setPivot({0.5f, 0.5f});
    rect.setAnchoredPosition({0, 0});
    rect.setSizeDelta(size);
}

}  // namespace game::adview
