/*
 * Checks the JSON text a FeedbackData writes for its three fields, and the values For sets around
 * the content it is given.
 */
#include <gtest/gtest.h>

#include "Script/UI/FeedbackData.h"

namespace {

TEST(FeedbackData, the_json_keeps_field_order_has_no_whitespace_and_escapes_what_it_must) {
    const struct {
        const char* content;
        const char* json;
    } cases[] = {
        {"plain", R"({"app_id":"a","user_id":"u","content":"plain"})"},
        {"say \"hi\"\nand\tgo\\", R"({"app_id":"a","user_id":"u","content":"say \"hi\"\nand\tgo\\"})"},
        {"中文", "{\"app_id\":\"a\",\"user_id\":\"u\",\"content\":\"中文\"}"},
        // Bytes that are not UTF-8 (a damaged paste) are replaced, never sent raw or thrown over.
        {"bad\xff", "{\"app_id\":\"a\",\"user_id\":\"u\",\"content\":\"bad\xEF\xBF\xBD\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // The parentheses around the braced value are needed: without them the preprocessor would
        // split the macro's arguments at the commas between the fields.
        EXPECT_EQ((game::FeedbackData{.app_id = "a", .user_id = "u", .content = c.content}.ToJson()), c.json);
    }
}

TEST(FeedbackData, the_app_id_joins_the_fixed_prefix_the_product_name_and_the_identifier) {
    const auto data = game::FeedbackData::For("x");
    // The parts are joined with no separator, so the identifier's "com" follows the name directly.
    EXPECT_EQ(data.app_id, "OrvendaleAnimal Gamecom.example.animalgame");
    EXPECT_EQ(data.user_id, "Headless PC");
    EXPECT_EQ(data.content, "x");
}

}  // namespace
