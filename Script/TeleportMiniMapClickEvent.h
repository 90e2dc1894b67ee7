#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/terrain/Terrain.h"
#include "engine/ui/Selectable.h"

namespace engine {
class UiRect;
}

namespace game {

class MiniMapElement;
class Teleport;

// The HUD's mini-map, on the map content: the map image is 720 x 720 units centred on its pivot (map
// coordinates -360 to 360) covering the world from (0, 0) to (terrainWidth, terrainHight) in x and z.
// It shows the player's marker (turning with the animal) and the markers of registered world objects,
// pans by dragging on the map image and zooms from 1x to 3x. A click teleports the animal to the
// clicked point once a teleport has been prepared (one use per scene).
class TeleportMiniMapClickEvent : public engine::Behaviour {
public:
    // The map image's button (its object is named "MapImage"); its click teleports.
    engine::Ref<engine::Button> mapBtn;
    // The player's marker, a child of the map content.
    engine::Ref<engine::SceneObject> playerIcon;
    // Hint shown while a teleport is prepared.
    engine::Ref<engine::SceneObject> GuidePoint;
    // The prepared teleport; used once.
    engine::Ref<Teleport> teleport;
    // World extent (metres) along x and z that the 720 map units cover (spelled so).
    float terrainWidth = 2048;
    float terrainHight = 2048;
    engine::Ref<engine::Terrain> terrain;
    // Parent of the world objects' markers.
    engine::Ref<engine::SceneObject> enemyIndicatorsParent;
    // The world objects' markers move only while set.
    bool useMinimap = true;
    // Last pointer position of a drag, screen pixels.
    engine::Vector3 _begin_point;
    // A drag started on the map image.
    bool IsTouchBegin = false;
    // The last local position given to the map content.
    engine::Vector3 SetVec;
    std::vector<engine::Ref<MiniMapElement>> enemyObjList;

    // The world square a click can teleport to, metres along x and z.
    static constexpr float kWorldMin = 100;
    static constexpr float kWorldMax = 1945;

    // Returns the map point of a world point (world y ignored; map z 0).
    engine::Vector3 ConversPosition(engine::Vector3 position) const;
    // Returns the world x and z (clamped to the teleport square) of a map point, y 0.
    engine::Vector3 MapToWorld(engine::Vector2 mapPoint) const;
    // Returns the pointer's position in the rectangle's own space (screen-space canvas).
    static engine::Vector2 CurrMousePosition(const engine::UiRect& thisTrans);

    // The map image was clicked: teleports to the point under the pointer when a teleport is prepared.
    void MapClicked();
    // The zoom slider: scale 1 + 2 x value.
    void ValueChanged(float value);
    // Brings the player's marker to the centre as far as the pan allows.
    void ResetCenter();
    void AddEnemyObj(MiniMapElement* element);
    void RemoveEnemyObj(MiniMapElement* element);
    void UpdateNavigationElements();
    void UpdateMinimapElement(MiniMapElement& element);
    void TouchBegin(engine::Vector3 position);
    void TouchMove(engine::Vector3 position);

    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    // Keeps SetVec within the pan the current zoom allows and applies it.
    void applyClampedSetVec();
};

}  // namespace game
