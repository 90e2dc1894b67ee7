#pragma once
#include <vector>

namespace engine {
class SceneObject;
}

namespace content {

struct MapWorld;
struct MapCreature;

// Registers the templates of the world's extras: fish schools "Enemy/FishBox" with their fish
// "EnemyFish/<name>", birds and gulls, and the scene animals "SceneAnimal/<name>".
void RegisterWorldTemplates();
// The lake's fish schools as creature types of the spawner, with their zone by the lake.
std::vector<MapCreature> LakeCreatures(const MapWorld& world);
// Adds the game scene's extras around the map's start and lake: the fish pool, a flock of birds, gulls
// that follow the player over the lake, scene animals, a fire hydrant, the lake's sign, the rain
// camera, the turning sky and the quality switch over the lake and both cameras' effects.
void AddWorldExtras(const MapWorld& world, engine::SceneObject& camera, engine::SceneObject* lake);

}  // namespace content
