/*
 * Converts between world and map coordinates and runs the mini-map's markers, panning, zoom and
 * click teleport. Each Update places the markers first and then reads mouse button 0 for a drag.
 * Dragging, zooming and recentring share SetVec and finish in applyClampedSetVec, which keeps the
 * content within its pan limits. A click is turned into a ground point clear of props and handed
 * to the prepared teleport, whose reference is then dropped.
 */
#include "Script/TeleportMiniMapClickEvent.h"

#include <algorithm>

#include "Script/Skill/Player.h"
#include "Script/Controller/FreeGround.h"
#include "Script/Skill/Teleport.h"
#include "Script/UI/GameSceneUI.h"
#include "Script/UI/MiniMapElement.h"
#include "engine/input/Input.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRect.h"
#include "engine/util/Log.h"

namespace game {
namespace {
constexpr float kMapSize = 720;
constexpr float kHalfMap = kMapSize / 2;
}  // namespace

// Scales to map units, then shifts by half a map so that the middle of the world lands on 0. With
// an extent of 2048, world x 1024 gives 1024 * 720 / 2048 - 360 = 0. Both extents must be
// non-zero.
engine::Vector3 TeleportMiniMapClickEvent::ConversPosition(engine::Vector3 position) const {
    return {position.x * kMapSize / terrainWidth - kHalfMap, position.z * kMapSize / terrainHight - kHalfMap, 0};
}

// Inverse of ConversPosition, followed by the clamp: map x 90 gives 450 * 2048 / 720 = 1280, while
// -360 gives 0 and is raised to 100. The limits are fixed and do not follow the terrain extents.
engine::Vector3 TeleportMiniMapClickEvent::MapToWorld(engine::Vector2 mapPoint) const {
    const float x = (mapPoint.x + kHalfMap) * terrainWidth / kMapSize;
    const float z = (mapPoint.y + kHalfMap) * terrainHight / kMapSize;
    return {engine::Mathf::Clamp(x, kWorldMin, kWorldMax), 0, engine::Mathf::Clamp(z, kWorldMin, kWorldMax)};
}

engine::Vector2 TeleportMiniMapClickEvent::CurrMousePosition(const engine::UiRect& thisTrans) {
    engine::Vector2 local;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(thisTrans, engine::Input::mousePosition(), nullptr,
                                                                     local);
    return local;
}

void TeleportMiniMapClickEvent::Start() {
    terrain = engine::Terrain::activeTerrain();
    if (mapBtn) {
        engine::Ref<TeleportMiniMapClickEvent> self(*this);
        mapBtn->onClick.AddListener(self, [self] { self->MapClicked(); });
    }
}

void TeleportMiniMapClickEvent::OnEnable() {
    if (GuidePoint) GuidePoint->SetActive(static_cast<bool>(teleport));
}

void TeleportMiniMapClickEvent::Update() {
    UpdateNavigationElements();
    // The press frame only records the start point; movement begins on later frames while the
    // button is held. Releasing needs no handling, because TouchMove is not called then and the
    // next press resets the flag.
    if (engine::Input::GetMouseButtonDown(0)) TouchBegin({engine::Input::mousePosition().x, engine::Input::mousePosition().y, 0});
    else if (engine::Input::GetMouseButton(0)) TouchMove({engine::Input::mousePosition().x, engine::Input::mousePosition().y, 0});
}

void TeleportMiniMapClickEvent::UpdateNavigationElements() {
    if (playerIcon && Player::player) {
        const engine::Transform& animal = Player::player->transform();
        playerIcon->transform().setLocalPosition(ConversPosition(animal.position()));
        // Heading grows clockwise seen from above, while a turn about z on the map grows
        // counter-clockwise, hence the minus: heading 90 becomes -90.
        playerIcon->transform().setLocalRotation(engine::Quaternion::Euler(0, 0, -animal.eulerAngles().y));
    }
    for (auto& element : enemyObjList)
        if (useMinimap && element && element->Minimap) UpdateMinimapElement(*element);
}

void TeleportMiniMapClickEvent::UpdateMinimapElement(MiniMapElement& element) {
    if (element.elementObj)
        element.elementObj->transform().setLocalPosition(ConversPosition(element.transform().position()));
}

void TeleportMiniMapClickEvent::MapClicked() {
    // The clicked object is the selection; without one (a scripted press) the map image itself.
    engine::SceneObject* clicked = engine::UiEvents::currentSelectedGameObject();
    if (!clicked && mapBtn) clicked = &mapBtn->sceneObject();
    auto* rect = clicked ? clicked->GetComponent<engine::UiRect>() : nullptr;
    if (!rect) return;
    engine::Vector3 target = MapToWorld(CurrMousePosition(*rect));
    if (terrain) target.y = terrain->SampleHeight({target.x, 0, target.z});
    // Not into a rock or a trunk: a click on one lands beside it.
    target = OffBlockingProps(target);
    // OffBlockingProps may have changed x and z, so the height sampled before it may belong to
    // another spot.
    if (terrain) target.y = terrain->SampleHeight({target.x, 0, target.z});
    if (!teleport) return;
    // The mini-map's teleport always goes to the point clicked, whether or not the animal has been home.
    teleport->alwaysToTarget = true;
    // The target and caster must be in place before TeleportStart. A caster already set is kept;
    // otherwise the current player is used.
    teleport->targetPostion = target;
    if (!teleport->caster) teleport->caster = Player::player;
    teleport->TeleportStart();
    // Dropping the reference makes this a single use: the next click stops at the check above
    // until another teleport is assigned.
    teleport.reset();
    if (GuidePoint) GuidePoint->SetActive(false);
    if (GameSceneUI::Instance) GameSceneUI::Instance->HidePanel("MiniMapPanel");
}

void TeleportMiniMapClickEvent::applyClampedSetVec() {
    // A map scaled by s reaches (s - 1) * 360 units past its unscaled edge on each side. At scale
    // 1 the range is 0 and the map stays centred; at scale 3 it is 720. A scale below 1 would make
    // the range negative.
    const float range = (transform().localScale().x - 1) * kHalfMap;
    SetVec.x = engine::Mathf::Clamp(SetVec.x, -range, range);
    SetVec.y = engine::Mathf::Clamp(SetVec.y, -range, range);
    transform().setLocalPosition(SetVec);
}

void TeleportMiniMapClickEvent::ValueChanged(float value) {
    const float s = 2 * value + 1;
    transform().setLocalScale({s, s, s});
    // Zooming out narrows the pan range, so the old position must be clamped again: an offset of
    // 500 allowed at scale 3 becomes 360 at scale 2.
    applyClampedSetVec();
}

void TeleportMiniMapClickEvent::ResetCenter() {
    const float s = transform().localScale().x;
    // The marker's offset is scaled with the content, so moving the content by its negative
    // centres it: a marker at 100 with scale 2 needs -200. One at 300 asks for -600 and is held at
    // -360.
    SetVec = playerIcon ? playerIcon->transform().localPosition() * -s : engine::Vector3{};
    applyClampedSetVec();
}

void TeleportMiniMapClickEvent::AddEnemyObj(MiniMapElement* element) {
    if (!element) return;
    if (element->elementObj && enemyIndicatorsParent) {
        element->elementObj->SetParent(enemyIndicatorsParent.get(), false);
        element->elementObj->transform().setLocalScale({1, 1, 1});
    }
    // Adding an element again keeps one list entry, though its marker is parented and rescaled
    // again.
    if (std::find(enemyObjList.begin(), enemyObjList.end(), element) == enemyObjList.end())
        enemyObjList.emplace_back(element);
}

// Only stops the position updates; the marker object itself is neither hidden nor destroyed here.
void TeleportMiniMapClickEvent::RemoveEnemyObj(MiniMapElement* element) {
    if (!element) return;
    std::erase(enemyObjList, element);
}

void TeleportMiniMapClickEvent::TouchBegin(engine::Vector3 position) {
    // Cleared first, so a press that does not hit the map image leaves no drag active. Only the
    // first hit counts, so another object in front of the map blocks the drag.
    IsTouchBegin = false;
    const auto hits = engine::UiEvents::RaycastAll(engine::Input::mousePosition());
    if (hits.empty() || !hits.front().gameObject || hits.front().gameObject->name() != "MapImage") return;
    _begin_point = position;
    IsTouchBegin = true;
}

void TeleportMiniMapClickEvent::TouchMove(engine::Vector3 position) {
    if (!IsTouchBegin) return;
    const engine::Vector3 local = transform().localPosition();
    SetVec = {local.x + position.x - _begin_point.x, local.y + position.y - _begin_point.y, local.z};
    applyClampedSetVec();
    // Advances even when the clamp held the map still, so each call adds only the newest movement
    // and reversing at an edge moves the map at once.
    _begin_point = position;
}

}  // namespace game
