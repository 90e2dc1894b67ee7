#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
class Terrain;
class TerrainData;
}  // namespace engine

namespace game {

class CreatureAI;

// The scene-wide registry and settings the behaviour-AI creatures share. It sits on the main camera;
// when it is created it registers the scene's objects tagged "Creature" (creatures made later stay
// unknown to the searches), turns the walkable and tree layer numbers into masks and caches the
// active terrain.
class ManagerAI : public engine::Behaviour {
public:
    static constexpr std::string_view IKHelp = "Inverse Kinematics - Accurate feet placement on ground";
    static constexpr std::string_view RaycastHelp =
        "ENABLED : allow creatures to walk on all kind of collider with a defined ''walkable'' layer.\n\n"
        "DISABLED : creatures can only walk on Terrain collider. (faster)\n";

    // When false, creatures far from the camera and out of view go dormant.
    bool RealtimeGame = false;
    // Physics steps a dead creature stays before it is removed; 0 keeps corpses for ever.
    int TimeAfterDead = 10000;
    // Steepest ground a creature stands on, as the minimum up-component of the ground normal.
    float MaxSlope = 0.7f;
    // Ground is found by a ray against the walkable layer; otherwise from the terrain.
    bool UseRaycast = false;
    // A layer number as set; a mask (1 << number) from creation on.
    int walkableLayer = 8;
    // Layer number of water; stays a number.
    int waterLayer = 4;
    // A layer number as set; a mask (1 << number) from creation on.
    int treeLayer = 9;
    std::vector<engine::Ref<engine::SceneObject>> creaturesList;
    // The active terrain when the manager was created, its data, position and heightmap resolution.
    engine::Ref<engine::Terrain> t;
    std::shared_ptr<engine::TerrainData> tdata;
    engine::Vector3 tpos;
    float tres = 0;
    // The behaviour found on each entry of creaturesList when the searches last looked
    // (CreatureAI::creatures), by position in the list.
    std::vector<engine::Ref<CreatureAI>> creatureLookups;

    void Awake() override;
};

}  // namespace game
