/*
 * Start reads the safe area once and works out the pixels per canvas unit, and only then calls
 * SetUGUI, which relies on both stored values. SetUGUI turns the gap above the safe area into
 * canvas units and writes it to the container in the form its anchors call for. Calling SetUGUI
 * again does not read the screen's safe area anew.
 */
#include "Script/Skill/UIPosition.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace game {

void UIPosition::Start() {
    SafeArea = engine::Screen::safeArea();
    const float canvasScale = RectCavas ? RectCavas->transform().localScale().x : 1.0f;
    rectScale = canvasScale * (UIScaler ? UIScaler->ComputeScaleFactor() : 1.0f);
    SetUGUI();
}

void UIPosition::SetUGUI() {
    if (!ContainerUGUI) return;
    engine::UiRect& c = *ContainerUGUI;
    // A scale of 0 would put the container at infinity: no inset then.
    const float topInset =
        rectScale > 0 ? (static_cast<float>(engine::Screen::height()) - (SafeArea.y + SafeArea.height)) / rectScale : 0;
    // On a screen 2400 pixels high whose safe area ends at 2280, a scale of 1.5 gives an inset of
    // 80 units.
    const engine::Vector2 amin = c.anchorMin();
    const engine::Vector2 amax = c.anchorMax();
    float x = 0;
    if (amin.x == 0 && amax.x == 0) x = Offset.x - UIWidth / 2;
    else if ((amin.x == 0 && amax.x == 1) || amin.x == 0.5f) x = Offset.x;
    else if (amin.x == 1) x = Offset.x + UIWidth / 2;

    // A container anchored to the bottom takes no inset, as the gap is at the top.
    if (amin.y == 0 && amax.y == 0) {
        SetVec = {x, Offset.y};
        c.setAnchoredPosition(SetVec);
    } else if (amin.y == 0 && amax.y == 1) {
        // Stretched vertically, it keeps its side offsets and only its top edge comes down: inset
        // 80 and Offset.y 20 give -100.
        SetVec = {c.offsetMin().x, 0};
        SetVec2 = {c.offsetMax().x, -(topInset + Offset.y)};
        c.setOffsetMin(SetVec);
        c.setOffsetMax(SetVec2);
    } else {
        SetVec = {x, Offset.y - topInset};
        c.setAnchoredPosition(SetVec);
    }
}

}  // namespace game
