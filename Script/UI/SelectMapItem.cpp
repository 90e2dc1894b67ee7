/*
 * Keeps a map tile in step with the saved map state and starts the map. InitMapState draws the
 * tile from the preferences, UnlockedUpdateUI redraws it after a purchase made through the start
 * menu's panel, and PlayGame records the map before changing scene.
 */
#include "Script/UI/SelectMapItem.h"

#include <string>

#include "Script/PlayerPrefsKey.h"
#include "Script/UI/StartSceneUI.h"
#include "Script/UI/UiShortcuts.h"
#include "engine/core/Runtime.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"

namespace game {
namespace {
engine::PreferenceStore& Prefs() { return engine::Runtime::Current().prefs(); }
}  // namespace

void SelectMapItem::InitMapState() {
    if (UnlockConditionText) UnlockConditionText->text = std::to_string(Price);
    const bool unlocked = PlayerPrefsKey::GetMapState(MapId) != 0;
    if (MapImage) MapImage->color = unlocked ? engine::Color{1, 1, 1, 1} : kLockedTint;
    SetActive(SelectedObj, false);
    SetActive(UnlockedObj, !unlocked);
    SetActive(PlayObj, unlocked);
}

void SelectMapItem::SetDefault() {
    // A choice saved earlier is kept. Only the preferences change here, so InitMapState has to run
    // afterwards for the tile to show the result.
    if (Prefs().GetInt(Key::SelectedMap, 0) != 0) return;
    PlayerPrefsKey::UnlockMap(MapId);
    Prefs().SetInt(Key::SelectedMap, MapId);
}

void SelectMapItem::SelectedMap() {
    Prefs().SetInt(Key::SelectedMap, MapId);
    SetActive(SelectedObj, false);
    SetActive(UnlockedObj, false);
    SetActive(PlayObj, true);
}

void SelectMapItem::UnlockedMap() {
    if (StartSceneUI::main) StartSceneUI::main->ShowUnlockMapPanel(*this);
    else engine::Log::Error("SelectMapItem: map " + std::to_string(MapId) + " has no start menu to unlock it in");
}

void SelectMapItem::UnlockedUpdateUI() {
    if (MapImage) MapImage->color = {1, 1, 1, 1};
    SetActive(SelectedObj, false);
    SetActive(UnlockedObj, false);
    SetActive(PlayObj, true);
}

void SelectMapItem::PlayGame() {
    PlayerPrefsKey::SelectedSceneID = MapId;
    PlayButtonSound();
    // Without a SceneName, map 3 opens "Scenes/Scene_3/GameScene".
    ChangeScene(SceneName.empty() ? "Scenes/Scene_" + std::to_string(MapId) + "/GameScene" : SceneName);
}

}  // namespace game
