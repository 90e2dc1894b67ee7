#include "engine/util/Random.h"

#include <algorithm>
#include <random>

namespace engine {
namespace {
std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

// The engine's 32-bit output is fixed by the standard; everything below maps it by hand, since the
// standard distributions differ between libraries.
std::uint32_t Next() { return static_cast<std::uint32_t>(Generator()()); }

// Returns [-1, 1].
float Signed() { return Random::value() * 2.0f - 1.0f; }
}  // namespace

void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }

float Random::value() {
    // 24 bits fill a float's mantissa exactly, so 0 and 1 are both reachable and steps are even.
    return static_cast<float>(Next() >> 8) / 16777215.0f;
}

float Random::Range(float lo, float hi) {
    const float t = value();
    // In double, lo + (hi - lo) * 1 is exactly hi; the clamp catches the last rounding to float.
    const float v = static_cast<float>(static_cast<double>(lo) + (static_cast<double>(hi) - lo) * t);
    return std::clamp(v, std::min(lo, hi), std::max(lo, hi));
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    // Rejecting the top partial block keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) / span * span;
    std::uint64_t u;
    do u = Next();
    while (u >= limit);
    return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(u % span));
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p{Signed(), Signed(), Signed()};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 p{Signed(), Signed()};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        // Points near the centre have no reliable direction.
        const float sq = p.sqrMagnitude();
        if (sq > 1e-4f) return p / std::sqrt(sq);
    }
}

}  // namespace engine
