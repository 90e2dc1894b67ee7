#include "content/PhysicsLayers.h"

#include "content/Animals/AnimalParts.h"
#include "engine/physics/Layers.h"

namespace content {
namespace {
constexpr int kSpawnZoneLayer = 13;
constexpr const char* kSpawnZoneLayerName = "SpawnZone";
}  // namespace

int SpawnZoneLayer() {
    RegisterPhysicsLayers();
    return engine::LayerMask::NameToLayer(kSpawnZoneLayerName);
}

void RegisterPhysicsLayers() {
    animals::EnsureLayers();
    if (engine::LayerMask::NameToLayer(kSpawnZoneLayerName) < 0)
        engine::LayerMask::AddLayer(kSpawnZoneLayer, kSpawnZoneLayerName);
    using Matrix = engine::LayerCollisionMatrix;
    const int creature = animals::CreatureLayer();
    const int player = animals::PlayerLayer();
    const int zone = engine::LayerMask::NameToLayer(kSpawnZoneLayerName);
    const int water = engine::LayerMask::NameToLayer("Water");
    // Only pairs that grow with the number of creatures and that no rule hears are cut; everything
    // else meets (docs/engine-world.md has the table and the reasons).
    // Creatures meet no creature: their jaws hit only the player's layer, and their bodies, kept on
    // the ground by their controllers, are steered apart by their AI, not pushed.
    Matrix::SetMeet(creature, creature, false);
    // The lake's trigger has no behaviour, and no creature behaviour hears triggers.
    Matrix::SetMeet(creature, water, false);
    // A spawn zone hears only the player's animal entering it.
    for (int layer = 0; layer < 32; ++layer) Matrix::SetMeet(zone, layer, layer == player);
}

}  // namespace content
