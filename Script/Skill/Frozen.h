#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "packages/animal/AIControl.h"
#include "packages/fx/FrozenSetting.h"

namespace engine {
class ObjectTemplate;
}

namespace game {

// An area freeze: when it first runs it holds every creature whose colliders lie within the settings'
// radius (on its layers) and lays the frost overlay over it; destroyAfter seconds later the area ends
// and lets go of the creatures it froze, taking their overlays off.
class Frozen : public engine::Behaviour {
public:
    // The frost overlay template (it carries the effects pack's MaterialOverlay).
    const engine::ObjectTemplate* Effect = nullptr;
    // Radius and layer mask of the area.
    engine::Ref<fx::FrozenSetting> effectSetting;
    // Seconds from the first run to the end.
    float destroyAfter = 10;
    engine::Ref<engine::SceneObject> caster;

    // Freezes what lies in the area now.
    void FrozenEnemy();
    // Ends the area: the creatures it froze move again and lose their overlay.
    void DestroySelf();

    void Start() override;

private:
    void release();
    std::vector<engine::Ref<animal::AIControl>> frozen_;
    std::vector<engine::Ref<engine::SceneObject>> overlays_;
};

}  // namespace game
