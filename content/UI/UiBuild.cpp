/*
 * Builds the common pieces of UI templates: Icon goes through Child for its object and IconSprite
 * for its picture, while Label adds text to an object the caller already has.
 */
#include "content/UI/UiBuild.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"
#include "engine/util/Log.h"

namespace content::ui {

engine::SceneObject& Child(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at) {
    auto& obj = engine::SceneObject::Create(name, &parent);
    // Reuses a rectangle the new object may already carry, rather than adding a second one.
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

engine::Sprite* IconSprite(const char* path) {
    auto* sprite = engine::Resources::Load<engine::Sprite>(path);
    // A missing icon is logged, not fatal here; callers get the null and must allow for it.
    if (!sprite) engine::Log::Error(std::string("UI: no icon \"") + path + "\" (scripts/make-icons draws the icons)");
    return sprite;
}

engine::Image& Icon(engine::SceneObject& parent, const char* name, const char* path, engine::Vector2 size, engine::Vector2 at) {
    auto& image = Child(parent, name, size, at).AddComponent<engine::Image>();
    image.setSprite(IconSprite(path));
    image.preserveAspect = true;
    image.raycastTarget = false;
    return image;
}

}  // namespace content::ui
