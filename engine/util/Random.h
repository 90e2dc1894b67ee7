#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// The game's one random generator. A seed gives the same sequence on every platform and standard
// library. Unseeded, it starts from a nondeterministic seed. Main thread only: it holds no lock.
class Random {
public:
    // Restarts the sequence from seed.
    static void InitState(std::uint32_t seed);
    // Returns a float in [0, 1], both ends included.
    static float value();
    // Returns a float between lo and hi, both ends included (either order).
    static float Range(float lo, float hi);
    // Returns an int in [lo, hi), hi excluded; lo when hi <= lo.
    static int Range(int lo, int hi);
    // Returns a point inside or on the sphere of radius 1.
    static Vector3 insideUnitSphere();
    // Returns a point inside or on the circle of radius 1.
    static Vector2 insideUnitCircle();
    // Returns a point on the sphere of radius 1 (length 1 within float precision).
    static Vector3 onUnitSphere();
};

}  // namespace engine
