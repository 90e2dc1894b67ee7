#pragma once
#include <cstdint>

namespace engine {

// A pseudo-random value in [0, 1] from an integer: the same number always gives the same value, so
// scattered things (tufts, particle paths, lumpy shapes) stay put from frame to frame and run to run.
inline float Hash01(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x & 0xffffff) / static_cast<float>(0xffffff);
}

}  // namespace engine
