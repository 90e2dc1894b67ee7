#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Geometry.h"

namespace engine {
class CanvasScaler;
class UiRect;
}  // namespace engine

namespace game {

// Places a container below the screen's safe area (a notch or a status bar), by its anchors.
class UIPosition : public engine::Behaviour {
public:
    // The canvas rectangle (spelled so) and its scaler.
    engine::Ref<engine::UiRect> RectCavas;
    engine::Ref<engine::CanvasScaler> UIScaler;
    // Canvas units a side anchor lies from the centre is half of this.
    float UIWidth = 1280;
    engine::Vector2 Offset;
    // The rectangle placed (nothing without one).
    engine::Ref<engine::UiRect> ContainerUGUI;
    // Screen pixels per canvas unit.
    float rectScale = 1;
    engine::Rect SafeArea;
    // The last values written: the anchored position (or the bottom offset) and the top offset.
    engine::Vector2 SetVec;
    engine::Vector2 SetVec2;

    // Places the container by the stored safe area.
    void SetUGUI();

    void Start() override;
};

}  // namespace game
