#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace game {

class TeleportMiniMapClickEvent;

// Puts its world object on the HUD's mini-map: a marker made from the template while the component is
// enabled (a fresh one each time it is enabled again), registered with the mini-map when there is one.
class MiniMapElement : public engine::Behaviour {
public:
    // The marker template (dormant instance); without one nothing is shown.
    engine::Ref<engine::SceneObject> Minimap;
    bool _isInitialized = false;
    // The marker made from the template.
    engine::Ref<engine::SceneObject> elementObj;

    void Initialize();
    void CreateMarkerReferences();
    void CreateMinimapMarker();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The mini-map of the current HUD, or nullptr.
    static TeleportMiniMapClickEvent* miniMap();
};

}  // namespace game
