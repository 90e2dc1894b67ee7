/*
 * Reads typed values out of parsed JSON by key and checks both the values and the wording of the
 * errors. Most tests pass RunCases a table of JSON texts and one reading lambda; it parses each
 * text, wraps it in JsonFields, calls the lambda and compares the outcome. A row without an error
 * text expects a value, while a row with one expects a JsonFieldError whose key is "v", so a
 * faulty entry in a table must sit under that key. Faults in nested entries and a top level that
 * is not an object are checked outside the tables.
 */
#include "engine/util/JsonFields.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {
using engine::Color;
using engine::JsonFieldError;
using engine::JsonFields;
using engine::Vector2;
using engine::Vector3;

// One case per row: the asset's text, and either the value read or the part of the error it must give.
template <class T>
struct Case {
    const char* json;
    // Not looked at when error is set, so such rows hold a filler here: 0, {} or Mode::Walk.
    T expected{};
    // Null means the row expects a value. Otherwise it may be just a piece of the message, since
    // it is searched for anywhere in it.
    const char* error = nullptr;
};

// T cannot be deduced from a braced table and a lambda, so callers spell it out, as in
// RunCases<float>. The checks are EXPECTs, so one failing row does not hide the rows after it.
template <class T>
void RunCases(const std::vector<Case<T>>& cases, const std::function<T(const JsonFields&)>& read) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Parsing stays outside the try below: a malformed row throws another exception type and
        // fails the test instead of passing as a refusal.
        const nlohmann::json j = nlohmann::json::parse(c.json);
        const JsonFields fields(j);
        if (!c.error) {
            EXPECT_EQ(read(fields), c.expected);
            continue;
        }
        try {
            read(fields);
            // Reached only when the read returned a value although the row expects an error.
            ADD_FAILURE() << "accepted";
        } catch (const JsonFieldError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            EXPECT_EQ(e.key(), "v");
        }
    }
}

// The fallback 7 stands in for a missing key only; an explicit null is a wrong type. Both bounds
// are inclusive, so 10 passes and 10.5 does not. 1e39 breaks the bounds too, yet the message is
// about the float range, so that check comes first.
TEST(JsonFields, float_refuses_wrong_types_values_beyond_float_and_out_of_range) {
    RunCases<float>(
        {
            {R"({})", 7},  // missing: the fallback
            {R"({"v": 0.25})", 0.25f},
            {R"({"v": 3})", 3},
            {R"({"v": 1e39})", 0, "\"v\" must be a finite number within the float range"},
            {R"({"v": -1e39})", 0, "within the float range"},
            {R"({"v": "1"})", 0, "\"v\" must be a number"},
            {R"({"v": null})", 0, "must be a number"},
            {R"({"v": true})", 0, "must be a number"},
            {R"({"v": -0.5})", 0, "\"v\" must be a number from -0.25 to 10"},
            {R"({"v": 10.5})", 0, "from -0.25 to 10"},
            {R"({"v": 10})", 10},
        },
        [](const JsonFields& f) { return f.Float("v", 7, -0.25f, 10); });
    // Without bounds, anything a float can hold passes: 3.4e38 is just under the largest float,
    // about 3.4028e38.
    RunCases<float>({{R"({"v": -1e38})", -1e38f}, {R"({"v": 3.4e38})", 3.4e38f}},
                    [](const JsonFields& f) { return f.Float("v", 7); });
    // With a lower bound alone the message says "at least 0" instead of naming two ends.
    RunCases<float>({{R"({"v": -1})", 0, "\"v\" must be at least 0"}},
                    [](const JsonFields& f) { return f.Float("v", 7, 0); });
}

// Being whole is judged by value, not by spelling: 12.0 reads as 12, and 1e30 is refused for its
// range, not as a fraction. 18446744073709551615 is the largest unsigned 64-bit number; a plain
// cast to a signed type would turn it into -1 and let it through.
TEST(JsonFields, int_takes_whole_numbers_in_the_int_range_only) {
    RunCases<int>(
        {
            {R"({})", -4},
            {R"({"v": 12})", 12},
            {R"({"v": 12.0})", 12},
            {R"({"v": -2147483648})", -2147483648},
            {R"({"v": 2147483647})", 2147483647},
            {R"({"v": 2147483648})", 0, "\"v\" is out of the int range"},
            {R"({"v": -2147483649})", 0, "out of the int range"},
            {R"({"v": 18446744073709551615})", 0, "out of the int range"},
            {R"({"v": 1e30})", 0, "out of the int range"},
            {R"({"v": 1.5})", 0, "\"v\" must be a whole number"},
            {R"({"v": "3"})", 0, "must be a whole number"},
            {R"({"v": [3]})", 0, "must be a whole number"},
        },
        [](const JsonFields& f) { return f.Int("v", -4); });
    // Given bounds become part of the message, and the upper one is inclusive: 5 passes, 0 does
    // not.
    RunCases<int>({{R"({"v": 0})", 0, "\"v\" must be a whole number from 1 to 5"}, {R"({"v": 5})", 5}},
                  [](const JsonFields& f) { return f.Int("v", 1, 1, 5); });
}

// Nothing is converted between types: 0 is not false and "true" is not true.
TEST(JsonFields, bool_and_texts_refuse_other_types) {
    RunCases<bool>(
        {
            {R"({})", true},
            {R"({"v": false})", false},
            {R"({"v": 0})", false, "\"v\" must be true or false"},
            {R"({"v": "true"})", false, "must be true or false"},
        },
        [](const JsonFields& f) { return f.Bool("v", true); });
    // An empty text is a value here and does not bring in the fallback "none".
    RunCases<std::string>(
        {
            {R"({})", "none"},
            {R"({"v": ""})", ""},
            {R"({"v": "Deer"})", "Deer"},
            {R"({"v": 3})", "", "\"v\" must be a text"},
        },
        [](const JsonFields& f) { return f.String("v", "none"); });
    // There is no fallback to give, so a missing key, an empty text and a wrong type all end in
    // the same error.
    RunCases<std::string>(
        {
            {R"({"v": "Deer"})", "Deer"},
            {R"({})", "", "\"v\" must be a non-empty text"},
            {R"({"v": ""})", "", "must be a non-empty text"},
            {R"({"v": 3})", "", "must be a non-empty text"},
        },
        [](const JsonFields& f) { return f.RequiredString("v"); });
}

// One bad component refuses the whole vector; no part of it is filled from the fallback. Both too
// few and too many numbers are errors.
TEST(JsonFields, vectors_and_colours_need_their_size_of_finite_numbers) {
    RunCases<Vector3>(
        {
            {R"({})", Vector3{1, 2, 3}},
            {R"({"v": [0, -1.5, 8]})", Vector3{0, -1.5f, 8}},
            {R"({"v": [0, 1e39, 8]})", {}, "\"v\" must be [x, y, z] of finite numbers"},
            {R"({"v": [0, 1]})", {}, "must be [x, y, z]"},
            {R"({"v": [0, 1, 2, 3]})", {}, "must be [x, y, z]"},
            {R"({"v": [0, "1", 2]})", {}, "must be [x, y, z]"},
            {R"({"v": {"x": 0}})", {}, "must be [x, y, z]"},
        },
        [](const JsonFields& f) { return f.Vec3("v", {1, 2, 3}); });
    RunCases<Vector2>(
        {
            {R"({"v": [4, 5]})", Vector2{4, 5}},
            {R"({"v": [4, 5, 6]})", {}, "\"v\" must be [x, y] of finite numbers"},
        },
        [](const JsonFields& f) { return f.Vec2("v", {}); });
    // With three numbers the alpha becomes 1, as in [0.5, 0.6, 1]; a fourth number replaces it.
    RunCases<Color>(
        {
            {R"({})", Color::red()},
            {R"({"v": [0.5, 0.6, 1]})", Color{0.5f, 0.6f, 1, 1}},
            {R"({"v": [0, 0, 0, 0.25]})", Color{0, 0, 0, 0.25f}},
            {R"({"v": "blue"})", {}, "\"v\" must be [r, g, b] or [r, g, b, a] of finite numbers"},
            {R"({"v": [1, 1]})", {}, "must be [r, g, b] or [r, g, b, a]"},
            {R"({"v": [1, 1, 1, 1e40]})", {}, "must be [r, g, b] or [r, g, b, a]"},
        },
        [](const JsonFields& f) { return f.Colour("v", Color::red()); });
}

TEST(JsonFields, lists_and_objects_refuse_other_shapes_and_name_the_place_of_a_bad_entry) {
    RunCases<std::vector<std::string>>(
        {
            {R"({})", {}},
            {R"({"v": ["Master", "Master/Sound"]})", {"Master", "Master/Sound"}},
            {R"({"v": "Master"})", {}, "\"v\" must be a list"},
            {R"({"v": ["Master", 3]})", {}, "\"v\" must be a list of texts"},
        },
        [](const JsonFields& f) { return f.Strings("v"); });
    // The sum shows that every entry was reached: 1 + 2 = 3. A number among the objects is
    // reported against the list's own key, without an index.
    RunCases<int>(
        {
            {R"({"v": [{"n": 1}, {"n": 2}]})", 3},
            {R"({"v": [{"n": 1}, 2]})", 0, "\"v\" must be a list of objects"},
            {R"({"v": {"n": 1}})", 0, "\"v\" must be a list"},
        },
        [](const JsonFields& f) {
            int sum = 0;
            for (const JsonFields& e : f.Objects("v")) sum += e.Int("n", 0);
            return sum;
        });
    RunCases<int>(
        {
            {R"({"v": {"a": 1, "b": 2}})", 3},
            {R"({"v": [1, 2]})", 0, "\"v\" must be an object"},
        },
        [](const JsonFields& f) {
            int sum = 0;
            const JsonFields v = f.Object("v");
            // The reader does not know the names a and b; the sum 3 is right only if Keys lists
            // both.
            for (const std::string& k : v.Keys()) sum += v.Int(k, 0);
            return sum;
        });

    // A fault inside a list entry or a nested object says where the entry is.
    const nlohmann::json j = nlohmann::json::parse(R"({"states": [{"length": 1}, {"length": "long"}], "floats": {"_Gloss": "x"}})");
    const JsonFields fields(j);
    try {
        // The first entry reads well, so the error must come from the second and carry the
        // zero-based index 1. The whole message is compared, prefix included.
        for (const JsonFields& s : fields.Objects("states")) s.Float("length", 1);
        ADD_FAILURE() << "accepted";
    } catch (const JsonFieldError& e) {
        EXPECT_STREQ(e.what(), "states[1]: \"length\" must be a number");
    }
    try {
        // A nested object is named by its key alone, with no index.
        fields.Object("floats").Float("_Gloss", 0);
        ADD_FAILURE() << "accepted";
    } catch (const JsonFieldError& e) {
        EXPECT_STREQ(e.what(), "floats: \"_Gloss\" must be a number");
    }
}

// Names match by exact case, so "fly" is refused, and so is the number 2 although it is the value
// behind Fly. The message lists the names in the order of the table given to Enum.
TEST(JsonFields, enums_are_read_by_name_and_a_wrong_name_lists_the_names) {
    enum class Mode { Walk, Swim, Fly };
    RunCases<Mode>(
        {
            {R"({})", Mode::Walk},
            {R"({"v": "Fly"})", Mode::Fly},
            {R"({"v": "fly"})", Mode::Walk, "\"v\" must be one of Walk, Swim, Fly"},
            {R"({"v": 2})", Mode::Walk, "must be one of Walk, Swim, Fly"},
        },
        [](const JsonFields& f) {
            return f.Enum("v", Mode::Walk, {{"Walk", Mode::Walk}, {"Swim", Mode::Swim}, {"Fly", Mode::Fly}});
        });
}

// An array at the top is no error: Has is false, reads give their fallback and there are no keys
// to walk.
TEST(JsonFields, a_top_level_that_is_not_an_object_reads_as_empty) {
    const nlohmann::json j = nlohmann::json::parse("[1, 2]");
    const JsonFields fields(j);
    EXPECT_FALSE(fields.Has("v"));
    EXPECT_EQ(fields.Float("v", 2.5f), 2.5f);
    EXPECT_TRUE(fields.Keys().empty());
}

}  // namespace
