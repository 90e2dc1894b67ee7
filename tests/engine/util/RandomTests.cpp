/*
 * Checks the random generator for repeatable sequences, exact output, range ends and the geometry
 * of its random points. The generator's state is shared by its static functions, so the tests seed
 * it first and then rely on the order of draws. Repeatability is judged by comparing whole
 * sequences, the rest by drawing many samples and testing their bounds.
 */
#include "engine/util/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace engine {
namespace {
// One round appends 11 floats, so 20 rounds give 220. Mixing the draw functions means that a
// change in how much state one of them consumes shifts everything after it.
std::vector<float> Draws(std::uint32_t seed) {
    Random::InitState(seed);
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) {
        out.push_back(Random::value());
        out.push_back(Random::Range(-3.0f, 8.0f));
        out.push_back(static_cast<float>(Random::Range(0, 1000)));
        Vector3 s = Random::insideUnitSphere();
        Vector2 c = Random::insideUnitCircle();
        Vector3 o = Random::onUnitSphere();
        out.insert(out.end(), {s.x, s.y, s.z, c.x, c.y, o.x, o.y, o.z});
    }
    return out;
}

TEST(Random, a_seed_gives_the_same_sequence) {
    EXPECT_EQ(Draws(42), Draws(42));
    EXPECT_NE(Draws(42), Draws(43));
}

// The generator's raw output is fixed by the C++ standard (5489 gives 3499211612 first); the mapping
// to [0, 1] is ours, so this pins the sequence on every standard library.
TEST(Random, value_maps_the_generator_output_the_same_everywhere) {
    Random::InitState(5489);
    // Dropping 8 bits leaves 24, which a float holds exactly, and dividing by the largest 24-bit
    // number lets the result reach 1. Here 3499211612 >> 8 is 13668795, giving about 0.8147.
    EXPECT_EQ(Random::value(), static_cast<float>(3499211612u >> 8) / 16777215.0f);
}

TEST(Random, int_range_excludes_its_upper_end) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(0, 3));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed integer range returns its first argument.
    EXPECT_EQ(Random::Range(7, 3), 7);
    EXPECT_EQ(Random::Range(-4, -3), -4);
    // The width of this range does not fit in an int, so it exercises the range arithmetic at its
    // limit.
    const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(lo, hi);
        ASSERT_LT(v, hi);
    }
}

TEST(Random, float_ranges_stay_inside_both_ends) {
    Random::InitState(11);
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::value();
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
        sum += v;
        const float r = Random::Range(0.1f, 0.7f);
        ASSERT_TRUE(r >= 0.1f && r <= 0.7f) << r;
        const float reversed = Random::Range(3.0f, 1.0f);
        ASSERT_TRUE(reversed >= 1.0f && reversed <= 3.0f) << reversed;
    }
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

TEST(Random, points_lie_in_or_on_their_shapes) {
    Random::InitState(3);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
        ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
        ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace engine
