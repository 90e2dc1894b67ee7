#pragma once
#include "engine/core/Math.h"

namespace game {

// Where something put down at `point` (a spawn's random point, a teleport's target: on the ground or a
// little above it) may stand. A point under a blocking prop (a tree's trunk, a large rock: a collider
// on the "Tree" layer over it) would leave a body stuck inside that prop's hollow shell, so it moves to
// the nearest point of the active navigation mesh, whose footprints are carved out of it; its height is
// then the mesh's. Any other point, and every point where no navigation mesh is active or none lies
// within reach, comes back as it is.
engine::Vector3 OffBlockingProps(engine::Vector3 point);

// Whether a blocking prop stands over (or round) `point`.
bool UnderBlockingProp(engine::Vector3 point);

}  // namespace game
