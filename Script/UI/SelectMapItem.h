#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace game {

// One tile of the start menu's map panel, on each template under "Map/": the map's picture and state.
// A locked map shows its price and the unlock offer; an unlocked one its play button, which starts the
// map's own game scene "Scenes/Scene_<MapId>/GameScene".
class SelectMapItem : public engine::Behaviour {
public:
    // The saved keys of map selection (the map's own state is PlayerPrefsKey's "Map_" + id).
    struct Key {
        // The selected map's id; 0 means none chosen yet.
        static constexpr char SelectedMap[] = "SelectedMap";
        // 1 + the number of maps bought (the quest panel's "Unlock New Scene" reads it).
        static constexpr char UnlockMapNum[] = "UnlockMapNum";
    };
    // The picture's tint while the map is locked (unlocked: white).
    static constexpr engine::Color kLockedTint{0.7f, 0.7f, 0.7f, 1};

    engine::Ref<engine::SceneObject> SelectedObj;  // selection marker (every operation here hides it)
    engine::Ref<engine::SceneObject> UnlockedObj;  // the unlock offer, shown while locked
    engine::Ref<engine::SceneObject> PlayObj;      // the play button, shown while unlocked
    int MapId = 0;
    engine::Ref<engine::Image> MapImage;
    engine::Ref<engine::Text> UnlockConditionText;  // shows the price
    engine::Ref<engine::Sprite> MapSprite;          // shown by the confirmation panel
    int Price = 0;                                  // coins
    // The scene the play button starts; empty: the map's own "Scenes/Scene_<MapId>/GameScene".
    std::string SceneName;

    // Shows the price and the locked or unlocked state.
    void InitMapState();
    // On the first template only: while no map is selected, this one becomes unlocked and selected.
    void SetDefault();
    void SelectedMap();
    // The unlock offer: opens the start menu's confirmation panel for this map.
    void UnlockedMap();
    // The map was bought: white picture, play button.
    void UnlockedUpdateUI();
    // Starts the map's scene (SceneName or its own game scene) through the loading scene.
    void PlayGame();
};

}  // namespace game
