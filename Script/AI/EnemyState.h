#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace game {

// One creature type of the spawner: its template name, how many are kept alive, where they appear and
// how they are dressed. Counts are kept by the spawner as copies are spawned and despawned.
struct EnemyState {
    // Name of the template under "Enemy/"; also matched inside copy names and quest requests.
    std::string EnemyName;
    // Kept alive by zone fills and the periodic top-up.
    int MinNumber = 1;
    int MaxNumber = 5;
    // Live copies: spawned minus despawned, never below 0.
    int CurrentNumber = 0;
    // Place on a ring around the camera; off: in a square around a spawn point or the player.
    bool IsRandomPoint = true;
    float RandomSize = 300;
    // Half-width of the square around a spawn point or the player.
    float SpawnSize = 200;
    bool rndSkin = true;
    // Give each copy a random uniform scale in [MinSize, MaxSize].
    bool rndSize = false;
    float MinSize = 1;
    float MaxSize = 1.5f;
    bool rndSetting = false;
    // The type's template has been asked for (first zone entry or first spawn).
    bool IsPoolCreated = false;
    // Copies despawn by themselves after their hide time.
    bool IsAutoHide = false;
    // Spawn points; empty: around the player.
    std::vector<engine::Ref<engine::SceneObject>> SpawnerPoints;
    engine::Ref<engine::SceneObject> AITarget;
    // The template is a group (a fish school) rather than one animal.
    bool IsGroup = false;
};

}  // namespace game
