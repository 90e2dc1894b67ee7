#pragma once
#include <string>

#include "content/UI/GameHud.h"
#include "content/UI/StartMenu.h"

namespace engine {
class SceneObject;
}

namespace content {

// Registers the templates of the player's screens: the slot views "UI/Skill/SkillbarSlot" and
// "UI/Skill/SkillSlot", the tooltip "UI/Skill/ToolTip", and the mini-map markers
// "UI/MiniMap/Marker/<creature>" (one per creature type, from "UI/MiniMap/Markers/<creature>.png").
void RegisterPlayerScreenTemplates();

// The HUD's part of the player's screens: the skill list around the attack button ("SkillSlot0" ..
// "SkillSlot5"; the keys 1 to 6 cast the same skills), the panels "SkillPanel" (the skill window), "AttributesPanel" (the attribute page), "MiniMapPanel" (with its one teleport) and
// "GearPanel" (carried and worn items), the menu row "ScreensMenu" at the top opening them ("SkillsButton",
// "AttributesButton", "MapButton", "GearButton"), and finger drags turning the camera.
void AddPlayerScreensToHud(HudParts& parts);
// The start menu's attribute tab: statistics, the four attribute rows ("AttributeRow<id>" with
// "UpgradeAttribute<id>"), the player card and the gender toggles ("GenderToggle0", "GenderToggle1").
void BuildAttributesTab(StartMenuParts& parts, engine::SceneObject& page);
// The start menu's skills tab: one card per skill bar slot ("Cards/SkillCard<i>" with "Upgrade"), shown
// while a player's animal exists.
void BuildSkillsTab(StartMenuParts& parts, engine::SceneObject& page);

// The role-playing slots of a player animal template: a carried list with default items and the
// worn places.
void AddPlayerItemSlots(engine::SceneObject& root);
// A creature of type `creature` shows on the mini-map.
void AddMiniMapMarker(engine::SceneObject& root, const std::string& creature);

}  // namespace content
