#pragma once
#include "engine/core/Math.h"

namespace content {

// The small scene of our own behind the menus: a meadow ringed by trees and rocks under a clear sky,
// a round stand at the origin for the character screen's animal, and the main camera looking from
// `eye` at `target`. The start scene and the loading scene draw it instead of black.
void AddBackdrop(engine::Vector3 eye, engine::Vector3 target);

}  // namespace content
