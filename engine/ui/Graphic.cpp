/*
 * Works out the corner colours of a graphic: its own colour, multiplied by the state tint of a
 * control on the same object, then altered by each active mesh effect in turn.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"

namespace engine {

UiRect& Graphic::rectTransform() { return sceneObject().GetOrAddComponent<UiRect>(); }

Canvas* Graphic::canvas() const { return sceneObject().GetComponentInParent<Canvas>(); }

// Called for its side effect: a missing UiRect is added here.
void Graphic::Awake() { rectTransform(); }

std::array<Color, 4> Graphic::VertexColors() const {
    Color shown = color;
    // A control shows its state through its graphic.
    for (auto& c : sceneObject().components()) {
        auto* control = dynamic_cast<const Selectable*>(c.get());
        // A control with no targetGraphic tints any graphic beside it; the first match ends the
        // search, so tints never stack.
        if (!control || !control->enabled() || (control->targetGraphic && control->targetGraphic.get() != this)) continue;
        const Color tint = control->StateTint();
        shown = {shown.r * tint.r, shown.g * tint.g, shown.b * tint.b, shown.a * tint.a};
        break;
    }
    std::array<Color, 4> corners{shown, shown, shown, shown};
    for (auto* effect : sceneObject().GetComponents<MeshEffect>())
        if (effect->isActiveAndEnabled()) effect->ModifyVertexColors(corners);
    return corners;
}

void Image::SetNativeSize() {
    Sprite* s = overrideSprite();
    if (!s) return;
    UiRect& r = rectTransform();
    // Collapsing the anchors to one point makes sizeDelta the whole size, not an addition to the
    // anchored span.
    r.setAnchorMax(r.anchorMin());
    r.setSizeDelta({s->width, s->height});
}

}  // namespace engine
