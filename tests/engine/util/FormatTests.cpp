/*
 * Pins down the text that Format and ToString produce, mostly as tables of actual and expected
 * strings. The tables cover placeholders, number specifiers and custom patterns; the last test
 * feeds in bad formats and counts the errors that reach the log.
 */
#include "engine/util/Format.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/util/Log.h"

namespace engine {
namespace {
struct Case {
    std::string actual;
    std::string expected;
};

// Goes on after a mismatch and prints the index of the case, counted from 0, so one run shows all
// wrong rows of a table.
void ExpectAll(const std::vector<Case>& cases) {
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
}

// Collects error lines for the duration of a test.
struct ErrorLog {
    // Declared before token, because members are initialised in that order and the sink writes
    // into this list.
    std::vector<std::string> lines;
    // The sink holds this object's address, so an ErrorLog must stay where it was created and not
    // be copied.
    int token = Log::AddSink([this](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) lines.emplace_back(line);
    });
    ~ErrorLog() { Log::RemoveSink(token); }
};

TEST(Format, places_arguments_by_index_with_escapes_and_alignment) {
    const std::string name = "苹果";
    // A width pads but never cuts: "abcdef" keeps its six letters in a field of 3. A null C string
    // gives empty text, and a number specifier on text is ignored.
    ExpectAll({
        {Format("添加道具: {0} x{1}", name, 3), "添加道具: 苹果 x3"},
        {Format("{1}{0}{1}", 1, 2), "212"},
        {Format("{{{0}}} {{}}", 5), "{5} {}"},
        {Format("plain"), "plain"},
        {Format("{0,5}|{0,-5}|{0, 3}|", 42), "   42|42   | 42|"},
        {Format("[{0,3}]", std::string_view("abcdef")), "[abcdef]"},
        {Format("[{0,6:F1}]", 2.25f), "[   2.3]"},
        {Format("{0} {1} {2}", true, false, static_cast<const char*>(nullptr)), "True False "},
        {Format("{0}/{1}", 7u, std::numeric_limits<long long>::min()), "7/-9223372036854775808"},
        {Format("{0:F2}", "text"), "text"},
    });
}

TEST(Format, default_text_of_floats_is_the_shortest_form) {
    // Shortest means the fewest digits that still name the same float: 1.005f is stored slightly
    // below 1.005 but prints as "1.005".
    ExpectAll({
        {Format("{0}", 1.005f), "1.005"},
        {Format("{0}", 360.0f), "360"},
        {Format("{0} / {1}", 1.0f, 360.0f), "1 / 360"},
        {Format("{0}", 0.1), "0.1"},
        {Format("{0}", 1e-5f), "1E-05"},
    });
}

TEST(Format, fixed_number_and_percent_round_the_decimal_digits_half_away_from_zero) {
    // Rounding works on those shortest digits, not on the stored binary value, so 1.005f gives
    // "1.01". A result that rounds to zero loses its minus sign, as -0.4f shows. A carry can add a
    // digit and a separator: 999.96 becomes "1,000.0".
    ExpectAll({
        {Format("{0:F2}", 1.5f), "1.50"},
        {Format("{0:F2}", 1.005f), "1.01"},
        {Format("{0:F0}", 2.5f), "3"},
        {Format("{0:F0}", -2.5f), "-3"},
        {Format("{0:F0}", 0.4f), "0"},
        {Format("{0:F0}", -0.4f), "0"},
        {Format("{0:F1}", 9.96f), "10.0"},
        {Format("{0:F3}", 1e-7f), "0.000"},
        {Format("{0:F2}", 1234.5678), "1234.57"},
        {Format("{0:F0}", 1e20f), "100000000000000000000"},
        {Format("{0:F}|{0:f1}", 2.0f), "2.00|2.0"},
        {Format("{0:F2}", 5), "5.00"},
        {Format("{0:N0}", 1234567), "1,234,567"},
        {Format("{0:N2}", -1234.5f), "-1,234.50"},
        {Format("{0:N1}", 999.96), "1,000.0"},
        {Format("{0:N}", 12), "12.00"},
        {Format("背包使用率: {0:P1}", 0.125f), "背包使用率: 12.5 %"},
        {Format("{0:P1}", 1.0f / 3), "33.3 %"},
        {Format("{0:P}", 0.12345), "12.35 %"},
        {Format("{0:P0}", 1), "100 %"},
        {Format("{0:P1}", 0.0f), "0.0 %"},
        {Format("{0:F2}", std::numeric_limits<float>::infinity()), "Infinity"},
    });
}

TEST(Format, integer_and_custom_patterns) {
    // D sets a minimum number of digits and does not count the sign, so -5 with D3 is "-005". In a
    // pattern, 0 forces a digit while # drops an unneeded zero, which leaves nothing at all for
    // the value 0.
    ExpectAll({
        {Format("{0:D2}:{1:D2}:{2:D2}", 5, 7, 30), "05:07:30"},
        {Format("{0:D2}", 123), "123"},
        {Format("{0:D3}", -5), "-005"},
        {Format("{0:D}", std::numeric_limits<long long>::min()), "-9223372036854775808"},
        {Format("{0:D2}", 7u), "07"},
        {Format("{0:0}", 2.5f), "3"},
        {Format("{0:0.0}", 2.25f), "2.3"},
        {Format("{0:0.00}", 1.0f), "1.00"},
        {Format("{0:0.#}", 1.25f), "1.3"},
        {Format("[{0:#}]", 0), "[]"},
        {Format("{0:#.#}", 0.5f), ".5"},
        {Format("{0:#.#}", 2.0f), "2"},
        {Format("{0:00}", 7), "07"},
        {Format("{0:00}", 123), "123"},
        {Format("{0:#0.0}", -0.04f), "0.0"},
        {Format("{0:0s}", 5), "5s"},
        {Format("{0:.00}", 12.5f), "12.50"},
        {Format("{0:0 sec}", 3), "3 sec"},
    });
}

TEST(Format, to_string_applies_one_specifier) {
    ExpectAll({
        {ToString(1.5f, "F2"), "1.50"},
        {ToString(2.5f, "F0"), "3"},
        {ToString(0.125f, "P1"), "12.5 %"},
        {ToString(1.5f, ""), "1.5"},
        {ToString(1.25f, "0.0"), "1.3"},
    });
}

TEST(Format, bad_format_strings_are_logged_and_returned_unchanged) {
    // The strings fail for different reasons: open or stray braces, a missing argument, a bad
    // index, width or specifier, and a width that is too large.
    for (const char* bad : {"{0", "{0} {1}", "}", "x } y", "{a}", "{}", "{0,x}", "{0,-}", "{0:X}", "{0:0,0}",
                            "{0:0E+0}", "{0,9999999}"}) {
        // A new log for each string, so the count of 1 belongs to that string alone.
        ErrorLog log;
        EXPECT_EQ(Format(bad, 1), bad);
        EXPECT_EQ(log.lines.size(), 1u) << bad;
    }
    ErrorLog log;
    EXPECT_EQ(Format("{0:D2}", 1.5f), "{0:D2}");
    EXPECT_EQ(Format("{0}"), "{0}");
    // ToString has no format string to hand back, so a bad specifier falls back to the default
    // text of the value.
    EXPECT_EQ(ToString(1.5f, "Q"), "1.5");
    EXPECT_EQ(log.lines.size(), 3u);
}

}  // namespace
}  // namespace engine
