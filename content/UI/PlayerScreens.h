#pragma once
#include <string>

namespace engine {
class SceneObject;
}
namespace game {
class AttributesContentUI;
class TeleportMiniMapClickEvent;
class UISkillList;
}  // namespace game

namespace content {

// Registers the templates of the player's screens: the slot views "UI/Skill/SkillbarSlot" and
// "UI/Skill/SkillSlot", the tooltip "UI/Skill/ToolTip", and the mini-map markers
// "UI/MiniMap/Marker/<creature>" (one per creature type, from "UI/MiniMap/Markers/<creature>.png").
void RegisterPlayerScreenTemplates();

// The on-screen skill bar "Skillbar" at the bottom of `canvas` (six slots, keys 1 to 6).
engine::SceneObject& AddSkillbar(engine::SceneObject& canvas);
// The HUD's skill list: its slots go to the parents "SkillSlot0" .. "SkillSlot5" placed around the
// attack button in `column` (the HUD's action buttons).
game::UISkillList& AddSkillList(engine::SceneObject& column);
// The skill window "SkillPanel" (closed) under `panels`.
engine::SceneObject& AddSkillPanel(engine::SceneObject& panels);
// The role-playing slots "GearPanel" (closed): carried items above, worn items below.
engine::SceneObject& AddGearPanel(engine::SceneObject& panels);
// The mini-map "MiniMapPanel" (closed) with "MapContent/MapImage", "ZoomSlider", "ResetCenterButton",
// and its one teleport ("MiniMapTeleport"), for a terrain `worldSize` metres wide.
game::TeleportMiniMapClickEvent& AddMiniMapPanel(engine::SceneObject& panels, float worldSize);
// Fills `page` with the attribute page (statistics, the four rows with "UpgradeAttribute<id>"), the
// player card and the gender toggles.
game::AttributesContentUI& BuildAttributesPage(engine::SceneObject& page);
// Fills `page` with the skills page: one card per skill bar slot ("SkillCard<i>" with "Upgrade").
void BuildSkillsPage(engine::SceneObject& page);
// Finger drags on the free screen turn the camera: the input on `canvas`, the rig reading its axis.
void AddCameraDrag(engine::SceneObject& canvas, engine::SceneObject* cameraRig);

// The role-playing slots of a player animal template: a carried list with default items and the
// worn places.
void AddPlayerItemSlots(engine::SceneObject& root);
// A creature of type `creature` shows on the mini-map.
void AddMiniMapMarker(engine::SceneObject& root, const std::string& creature);

}  // namespace content
