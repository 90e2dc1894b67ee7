/*
 * Keeps one mini-map marker in step with the component's enabled state: creation instantiates the
 * template and then registers this element, and disabling unregisters it before the marker is
 * destroyed.
 */
#include "Script/UI/MiniMapElement.h"

#include "Script/TeleportMiniMapClickEvent.h"
#include "Script/UI/GameSceneUI.h"
#include "engine/core/Runtime.h"

namespace game {

TeleportMiniMapClickEvent* MiniMapElement::miniMap() {
    const auto& hud = GameSceneUI::Instance;
    return hud && hud->teleportMiniMmap ? hud->teleportMiniMmap->GetComponent<TeleportMiniMapClickEvent>() : nullptr;
}

void MiniMapElement::Start() { Initialize(); }

void MiniMapElement::Initialize() {
    CreateMinimapMarker();
    _isInitialized = true;
}

void MiniMapElement::CreateMarkerReferences() { CreateMinimapMarker(); }

void MiniMapElement::CreateMinimapMarker() {
    if (!Minimap) return;
    elementObj = engine::Instantiate(*Minimap, engine::Vector3{}, engine::Quaternion{});
    if (auto* map = miniMap()) map->AddEnemyObj(this);
}

void MiniMapElement::OnEnable() {
    // Does nothing for an enable that comes before Initialize has run, since Initialize makes the
    // first marker itself.
    if (_isInitialized) CreateMinimapMarker();
}

void MiniMapElement::OnDisable() {
    if (auto* map = miniMap()) map->RemoveEnemyObj(this);
    if (elementObj) engine::Destroy(elementObj.get());
    elementObj.reset();
}

}  // namespace game
