/*
 * Supplies graphics with their rectangle, canvas and corner colours, and fits an image to its
 * sprite.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace engine {

UiRect& Graphic::rectTransform() { return sceneObject().GetOrAddComponent<UiRect>(); }

Canvas* Graphic::canvas() const { return sceneObject().GetComponentInParent<Canvas>(); }

void Graphic::Awake() { rectTransform(); }

std::array<Color, 4> Graphic::VertexColors() const {
    // Effects share this one array, so each sees the colours left by the previous one.
    std::array<Color, 4> corners{color, color, color, color};
    for (auto* effect : sceneObject().GetComponents<MeshEffect>())
        if (effect->isActiveAndEnabled()) effect->ModifyVertexColors(corners);
    return corners;
}

void Image::SetNativeSize() {
    Sprite* s = overrideSprite();
    if (!s) return;
    UiRect& r = rectTransform();
    // The anchors must meet first, because sizeDelta is added to the span between them.
    r.setAnchorMax(r.anchorMin());
    r.setSizeDelta({s->width, s->height});
}

}  // namespace engine
