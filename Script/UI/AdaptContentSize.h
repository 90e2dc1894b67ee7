#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiRect.h"

namespace game {

// Keeps a rectangle the size of another one (plus an offset), or, without one to follow, rebuilds its
// own and its parent's layout when enabled.
class AdaptContentSize : public engine::Behaviour {
public:
    engine::Ref<engine::UiRect> TargetRect;
    engine::Ref<engine::UiRect> ContainRect;
    engine::Ref<engine::LayoutElement> Element;
    // Follow the width too (else the target keeps its width).
    bool IsEditX = true;
    engine::Vector2 Offset;
    engine::Vector2 SetVec;
    float currentX = 0, currentY = 0;

    void OnEnable() override;
    void Update() override;
};

}  // namespace game
