#pragma once
// Small builders for UI tests: a screen canvas and rectangles placed under it.
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace uitest {

inline engine::Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    auto& obj = engine::SceneObject::Create(name);
    auto& canvas = obj.AddComponent<engine::Canvas>();
    canvas.sortingOrder = sortingOrder;
    return canvas;
}

// A rectangle with fixed anchors at `anchor`, centred pivot, at `pos` with `size`.
inline engine::UiRect& MakeRect(engine::SceneObject& parent, const std::string& name, engine::Vector2 anchor,
                                engine::Vector2 pos, engine::Vector2 size) {
    auto& obj = engine::SceneObject::Create(name, &parent);
    auto& r = obj.AddComponent<engine::UiRect>();
    r.setAnchorMin(anchor);
    r.setAnchorMax(anchor);
    r.setAnchoredPosition(pos);
    r.setSizeDelta(size);
    return r;
}

// A rectangle as above with an image on it (a pointer target).
inline engine::Image& MakeImage(engine::SceneObject& parent, const std::string& name, engine::Vector2 pos,
                                engine::Vector2 size) {
    auto& r = MakeRect(parent, name, {0.5f, 0.5f}, pos, size);
    return r.sceneObject().AddComponent<engine::Image>();
}

// The screen point of a rectangle's centre.
inline engine::Vector2 CentreOf(const engine::UiRect& r) {
    engine::Rect local = r.rect();
    engine::Vector3 w = r.LocalToWorld({local.center().x, local.center().y, 0});
    return {w.x, w.y};
}

}  // namespace uitest
