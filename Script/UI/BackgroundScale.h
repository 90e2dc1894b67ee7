#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace game {

// Widens a background on screens wider than the design size, once, when it first runs.
class BackgroundScale : public engine::Behaviour {
public:
    bool IsSetBg = false;
    engine::Ref<engine::SceneObject> BgTrans;
    engine::Vector3 BgScale{1, 1, 1};
    engine::Ref<engine::CanvasScaler> canvasScaler;
    // Design aspect (reference width over height) and screen aspect, as last computed.
    float rate1 = 1;
    float rate2 = 0;

    void UpdateBgScale();
    void Start() override;
};

}  // namespace game
