#pragma once

namespace content {
// Registers everything the game is made of: asset types, object templates and scenes (in build order).
// Safe to call more than once.
void RegisterAll();
}
