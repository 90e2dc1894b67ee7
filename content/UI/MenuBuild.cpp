/*
 * Builds plain UI objects in code, each helper adding components to the rectangle made by Box and
 * returning the part the caller goes on to configure. Sizes and positions are measured from one
 * anchor point, so a parent that changes size moves its children but doesn't stretch them.
 */
#include "content/UI/MenuBuild.h"

#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"
#include "packages/loc/Localize.h"

namespace content::menu {

engine::SceneObject& Box(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at,
                         engine::Vector2 anchor) {
    auto& obj = engine::SceneObject::Create(name, &parent);
    auto& rect = obj.GetOrAddComponent<engine::UiRect>();
    rect.setAnchorMin(anchor);
    rect.setAnchorMax(anchor);
    rect.setSizeDelta(size);
    rect.setAnchoredPosition(at);
    return obj;
}

engine::Image& Fill(engine::SceneObject& obj, engine::Color color) {
    auto& image = obj.AddComponent<engine::Image>();
    image.color = color;
    return image;
}

engine::Text& Label(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at, int fontSize,
                    const char* term) {
    auto& text = Box(parent, name, size, at).AddComponent<engine::Text>();
    text.fontSize = fontSize;
    text.alignment = engine::TextAnchor::MiddleCenter;
    // The caption must not take the pointer: in MakeButton it covers the whole button, and clicks
    // have to reach the button's own image below it.
    text.raycastTarget = false;
    if (term) text.sceneObject().AddComponent<loc::Localize>().SetTerm(term);
    return text;
}

engine::Button& MakeButton(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at,
                           const char* term, std::function<void()> onClick, engine::Vector2 anchor) {
    auto& obj = Box(parent, name, size, at, anchor);
    Fill(obj, kButtonColor);
    if (term) Label(obj, "Text", size, {}, 28, term);
    auto& button = obj.AddComponent<engine::Button>();
    // An empty function adds no listener; callers pass {} when a view component receives the
    // button instead.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    return button;
}

engine::SceneObject& Panel(engine::SceneObject& parent, const char* name, engine::Vector2 size) {
    auto& obj = Box(parent, name, size);
    Fill(obj, kPanelColor);
    obj.SetActive(false);
    return obj;
}

engine::Image& Bar(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at,
                   engine::Color color, engine::Vector2 anchor) {
    auto& back = Box(parent, name, size, at, anchor);
    Fill(back, kBarBack);
    auto& fill = Fill(Box(back, "Fill", size), color);
    // Filled makes the fill amount crop the image, so the value changes without resizing: 0.25
    // shows a quarter of the bar.
    fill.type = engine::Image::Type::Filled;
    return fill;
}

}  // namespace content::menu
