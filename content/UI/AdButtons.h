#pragma once

namespace content {

struct HudParts;
struct StartMenuParts;

// The HUD's video buttons: the video panel's watch button plays the coin video, the revive panel's
// video button revives by video.
void AddHudAdButtons(HudParts& parts);
// The start menu's video panel gets its watch button ("WatchButton", the coin video); the more-games
// page's button opens the more-apps panel ("MoreAppsPanel", from "UI/Ads/MoreAppsPanel").
void AddStartMenuAdButtons(StartMenuParts& parts);

}  // namespace content
