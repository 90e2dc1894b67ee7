/*
 * Corrects the element's position after it has been moved, in world pixels on an overlay canvas
 * and in local canvas units otherwise, and writes z as 0.
 */
#include "Script/Skill/UIKeepInScreen.h"

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiRect.h"

namespace game {

void UIKeepInScreen::Update() {
    auto* rect = sceneObject().GetComponent<engine::UiRect>();
    if (!rect) return;
    const auto screenW = static_cast<float>(engine::Screen::width());
    const auto screenH = static_cast<float>(engine::Screen::height());
    engine::Transform& t = transform();
    if (IsOverlay) {
        const auto corners = rect->GetWorldCorners();
        const engine::Vector3 min = corners[0];
        const engine::Vector3 size = corners[2] - corners[0];
        const engine::Vector3 clamped{engine::Mathf::Clamp(min.x, 0.0f, screenW - size.x),
                                      engine::Mathf::Clamp(min.y, 0.0f, screenH - size.y), 0};
        // The clamp works on the lower left corner, so the distance from that corner to the
        // position is added back. With the corner at x -20 and the position at 30, the corner goes
        // to 0 and the position to 50.
        engine::Vector3 p = clamped + (t.position() - min);
        p.z = 0;
        t.setPosition(p);
        return;
    }
    // At 1920 by 1080 the scale is 1.5, the canvas 1280 units wide and this half 640.
    const float halfWidth = screenW / (screenH / 720.0f) / 2;
    const engine::Vector2 size = rect->rect().size();
    const engine::Vector3 local = t.localPosition();
    t.setLocalPosition({engine::Mathf::Clamp(local.x + size.x / 2, -halfWidth, halfWidth) - size.x / 2,
                        engine::Mathf::Clamp(local.y + size.y / 2, -360.0f, 360.0f) - size.y / 2, 0});
}

}  // namespace game
