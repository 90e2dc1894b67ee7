#pragma once

namespace content {
// Names the game's own physics layers and sets which layer pairs meet (the layer collision matrix).
// Safe to call more than once.
void RegisterPhysicsLayers();
// The layer of the spawner's zones, which only the player's animal enters.
int SpawnZoneLayer();
}  // namespace content
