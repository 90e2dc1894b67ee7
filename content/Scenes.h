#pragma once

namespace content {
// Registers the game's scenes in build order; the first one is what the app opens.
void RegisterScenes();
}
