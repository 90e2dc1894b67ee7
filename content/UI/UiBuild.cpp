/*
 * Makes UI children and texts with shared settings; Label works on an object the caller already
 * has, such as one Child has just returned.
 */
#include "content/UI/UiBuild.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace content::ui {

engine::SceneObject& Child(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at) {
    auto& obj = engine::SceneObject::Create(name, &parent);
    // A rectangle the object already has is reused instead of doubled.
    auto& rect = obj.GetOrAddComponent<engine::UiRect>();
    rect.setSizeDelta(size);
    rect.setAnchoredPosition(at);
    return obj;
}

engine::Text& Label(engine::SceneObject& obj, int fontSize) {
    auto& text = obj.AddComponent<engine::Text>();
    text.fontSize = fontSize;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.raycastTarget = false;
    return text;
}

}  // namespace content::ui
