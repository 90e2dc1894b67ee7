/*
 * Checks the conversions between numbers and text in both directions, and rounding with halves
 * going to the even neighbour. Tables pin down the exact text, the accepted spellings and the
 * limits, and a sweep over float bit patterns ties FloatToString and TryParseFloat together by
 * demanding the same bits back.
 */
#include "engine/util/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {
namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The text has the fewest digits that still identify the float. 123456789 is held as 123456792,
// and 12345679 is enough to identify it, so a zero fills the last place. Plain notation runs from
// 0.0001 up to below 1E+15; outside that comes an exponent of at least two digits. Negative zero
// keeps its sign.
TEST(NumberText, float_to_string_gives_the_shortest_text_with_a_decimal_point) {
    const struct {
        float v;
        const char* text;
    } cases[] = {
        {1.005f, "1.005"},
        {360.0f, "360"},
        {130.5f, "130.5"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {0.3f, "0.3"},
        {1.0f, "1"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {0.0001f, "0.0001"},
        {0.00012f, "0.00012"},
        {1e-5f, "1E-05"},
        {2e-5f, "2E-05"},
        {9.9e-5f, "9.9E-05"},
        {1.5e-7f, "1.5E-07"},
        {1e15f, "1E+15"},
        {1.5e15f, "1.5E+15"},
        {1e14f, "100000000000000"},
        {123456789.0f, "123456790"},
        {16777216.0f, "16777216"},
        {3.4028235e38f, "3.4028235E+38"},
        {1e-45f, "1E-45"},
        {-1e20f, "-1E+20"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToString(c.v), c.text) << c.text;
}

// The float 0.1 widened to double prints as 0.10000000149011612, because its rounding error is
// visible in double digits.
TEST(NumberText, double_to_string_uses_the_double_digits) {
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1e-5, "1E-05"},
        {-2.5e-300, "-2.5E-300"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
    };
    for (const auto& c : cases) EXPECT_EQ(DoubleToString(c.v), c.text) << c.text;
}

// A sweep over the whole float range, every exponent and both signs: the text must read back to the
// identical bits and never hold a decimal comma.
TEST(NumberText, float_text_reads_back_to_the_same_float_across_the_range) {
    // Starts at the smallest denormal and stops before 0x7f800000, the pattern of infinity. The
    // step is odd and just under 2^18, so it lands about 32 times in each exponent's 2^23 patterns
    // and varies the low bits as well.
    for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 0x3fff1u) {
        for (std::uint32_t sign : {0u, 0x80000000u}) {
            const float v = std::bit_cast<float>(bits | sign);
            const std::string text = FloatToString(v);
            float back = 0;
            ASSERT_TRUE(TryParseFloat(text, back)) << text;
            // Bits are compared so that not even the last digit of the fraction may differ.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(back), bits | sign) << text;
            ASSERT_EQ(text.find(','), std::string::npos) << text;
        }
    }
}

// The whole text must be one number, with blanks allowed only around it. A comma, hexadecimal and
// a blank after the sign are refused, and so is 1e40, which is beyond a float.
TEST(NumberText, try_parse_float_accepts_whole_numbers_only) {
    const struct {
        const char* text;
        float v;
    } good[] = {
        {"1.5", 1.5f},
        {" 1.5 ", 1.5f},
        {"+2", 2.0f},
        {"-2.5", -2.5f},
        {"1E-05", 1e-5f},
        {"1e5", 1e5f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"\t3\n", 3.0f},
        {"-Infinity", -kInf},
        {"3.4028235E+38", 3.4028235e38f},
    };
    for (const auto& c : good) {
        float out = 0;
        EXPECT_TRUE(TryParseFloat(c.text, out)) << c.text;
        EXPECT_EQ(out, c.v) << c.text;
    }
    float nan = 0;
    // NaN is not equal to itself, so it cannot be a row in the table above.
    EXPECT_TRUE(TryParseFloat("NaN", nan) && std::isnan(nan));
    for (const char* bad : {"", "  ", "1,5", "1.5x", "abc", "+-1", "--1", "+", "1e", "1e40", "0x10", "1 2", "- 1"}) {
        // A refused text must leave the output alone; the 7 would show any write.
        float out = 7;
        EXPECT_FALSE(TryParseFloat(bad, out)) << bad;
        EXPECT_EQ(out, 7) << bad;
    }
    double d = 0;
    EXPECT_TRUE(TryParseDouble(" -1.25E+300 ", d));
    EXPECT_EQ(d, -1.25e300);
    EXPECT_FALSE(TryParseDouble("1.0.0", d));
}

// Leading zeros do not mean octal: "007" is 7. "1.0" and "1e3" are refused although their values
// are whole.
TEST(NumberText, try_parse_int_rejects_fractions_garbage_and_overflow) {
    const struct {
        const char* text;
        int v;
    } good[] = {
        {"42", 42}, {" -7 ", -7}, {"+3", 3}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"007", 7},
    };
    for (const auto& c : good) {
        int out = 0;
        EXPECT_TRUE(TryParseInt(c.text, out)) << c.text;
        EXPECT_EQ(out, c.v) << c.text;
    }
    for (const char* bad : {"", "2147483648", "-2147483649", "1.0", "1e3", "+-1", "12a", "1,000", " "}) {
        int out = 9;
        EXPECT_FALSE(TryParseInt(bad, out)) << bad;
        EXPECT_EQ(out, 9) << bad;
    }
}

TEST(NumberText, round_half_even_sends_halves_to_the_even_neighbour) {
    const struct {
        float v;
        int r;
    } cases[] = {
        {2.5f, 2},
        {3.5f, 4},
        {-2.5f, -2},
        {-3.5f, -4},
        {0.5f, 0},
        {1.5f, 2},
        {-0.5f, 0},
        {2.4999998f, 2},
        {2.5000002f, 3},
        {0.49999997f, 0},
        {-1.7f, -2},
        {8388609.0f, 8388609},
        // Reward and price products, multiplied in single precision first.
        {45 * 1.5f, 68},
        {25 * 1.5f, 38},
        {7 * 1.5f, 10},
        {5 * 1.5f, 8},
        {25 * 0.7f, 18},
        {15 * 0.7f, 10},
        {1e10f, 2147483647},
        {-1e10f, -2147483647 - 1},
        {kInf, 2147483647},
        {-kInf, -2147483647 - 1},
        {kNaN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.v), c.r) << c.v;

    // 4503599627370495.5 lies just below 2^52, from where on doubles have no halves left. The
    // lowest long long is exact as a double and must come through unchanged.
    const struct {
        double v;
        long long r;
    } longs[] = {
        {2.5, 2},
        {-2.5, -2},
        {4503599627370495.5, 4503599627370496},
        {-9223372036854775808.0, std::numeric_limits<long long>::min()},
        {1e19, std::numeric_limits<long long>::max()},
        {-1e19, std::numeric_limits<long long>::min()},
        {std::nan(""), 0},
    };
    for (const auto& c : longs) EXPECT_EQ(RoundHalfEvenToLong(c.v), c.r) << c.v;

    // The result stays a float here, so 1e30 is returned as it is and NaN remains NaN; there is no
    // integer limit to stop at.
    EXPECT_EQ(RoundHalfEvenF(2.5f), 2.0f);
    EXPECT_EQ(RoundHalfEvenF(-3.5f), -4.0f);
    EXPECT_EQ(RoundHalfEvenF(1e30f), 1e30f);
    EXPECT_TRUE(std::isnan(RoundHalfEvenF(kNaN)));
}

}  // namespace
}  // namespace engine
