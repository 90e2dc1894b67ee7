#pragma once
// Small builders the content's UI templates share.
#include "engine/core/Math.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace content::ui {

// A child object with a UI rectangle of `size`, placed `at` from its anchor (the parent's centre).
engine::SceneObject& Child(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at = {});
// A centred text of `fontSize` on `obj` that lets pointer events through.
engine::Text& Label(engine::SceneObject& obj, int fontSize);

}  // namespace content::ui
