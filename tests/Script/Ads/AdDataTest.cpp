/*
 * Checks three free functions: the parser of ad records, the rule for picture paths and the
 * decoder of ad pictures. Each test hands text or bytes to one of them and reads back the result,
 * in most cases with an error string. The refusal tests for records and pictures are tables whose
 * rows pair an input with a fragment the error must contain, so a row also fails when its input is
 * refused for another reason. Several inputs are built from AdLimits and follow those limits when
 * they change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Script/Ads/AdData.h"
#include "engine/render/Texture.h"

using game::AdData;
using game::AdLimits;

namespace {

// The picture is a gradient, not one flat colour: for w = 4, red runs 0, 0.25, 0.5, 0.75 across a
// row, and green does the same down the rows. Without the cast to float every fraction would be 0.
std::vector<std::uint8_t> Png(int w, int h) {
    engine::Texture t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.SetPixel(x, y, {x / float(w), y / float(h), 0.5f, 1});
    return t.EncodePng();
}

TEST(AdRecord, a_server_record_fills_the_fields_it_names_and_keeps_defaults_for_the_rest) {
    AdData ad;
    std::string error;
    // The record also holds a key with nested values that AdData does not need and a null title.
    // Neither may make the parse fail, and null counts as absent, so title stays empty below.
    ASSERT_TRUE(game::ParseAdRecord(R"({"id": 42, "app_name": "Skyflit", "icon_url": "/img/icon.png",
        "image_url": "/img/full.png?v=2", "link_url": "https://store.example/app?id=x", "extra": [1, {"a": 2}],
        "title": null})", ad, error)) << error;
    EXPECT_EQ(ad.id, 42);
    EXPECT_EQ(ad.app_name, "Skyflit");
    EXPECT_EQ(ad.icon_url, "/img/icon.png");
    EXPECT_EQ(ad.image_url, "/img/full.png?v=2");
    EXPECT_EQ(ad.link_url, "https://store.example/app?id=x");
    EXPECT_EQ(ad.title, "");
    EXPECT_EQ(ad.image_half_url, "");

    // What ToJson writes must pass the same parser. Comparing the two JSON values covers whatever
    // fields ToJson writes, without a list to keep up to date here.
    AdData back;
    ASSERT_TRUE(game::ParseAdRecord(ad.ToJson().dump(), back, error)) << error;
    EXPECT_EQ(back.ToJson(), ad.ToJson());
}

TEST(AdRecord, hostile_or_broken_records_are_refused_naming_what_was_wrong) {
    struct Case {
        std::string text;
        const char* says;
    };
    // 4294967296 is 2^32, which would turn into 0 if cut to 32 bits, and -2147483649 is one below
    // the smallest int. The 100000 brackets are refused by size alone, while 20000 pairs make
    // 40000 bytes, under the limit, so that row shows deep nesting getting through the parser to
    // the type check.
    const std::vector<Case> cases = {
        {"", "parse"},
        {"{\"id\": 1", "parse"},
        {"<html>502</html>", "parse"},
        {"[1, 2]", "not a JSON object"},
        {"\"text\"", "not a JSON object"},
        {R"({"id": "7"})", "\"id\" must be a whole number"},
        {R"({"id": 1.5})", "\"id\" must be a whole number"},
        {R"({"id": true})", "\"id\" must be a whole number"},
        {R"({"id": 4294967296})", "\"id\" is out of the int range"},
        {R"({"id": -2147483649})", "\"id\" is out of the int range"},
        {R"({"app_name": 5})", "\"app_name\" must be a string"},
        {R"({"link_url": {"a": 1}})", "\"link_url\" must be a string"},
        {R"({"icon_url": "http://evil.example/x.png"})", "\"icon_url\" is not a path on the ad server"},
        {R"({"image_url": "//evil.example/x.png"})", "\"image_url\" is not a path on the ad server"},
        {R"({"image_half_url": "/img/../../etc/passwd"})", "\"image_half_url\" is not a path on the ad server"},
        {"{\"app_name\": \"" + std::string(AdLimits::kMaxTextChars + 1, 'a') + "\"}", "\"app_name\" is longer than"},
        {"{\"description\": \"" + std::string(AdLimits::kMaxRecordBytes, 'a') + "\"}", "more than 65536"},
        {std::string(100000, '[') , "more than 65536"},
        {std::string(20000, '[') + std::string(20000, ']'), "not a JSON object"},
        {"{\"app_name\": \"\xff\xfe\"}", "parse"},
    };
    for (const auto& c : cases) {
        // Some rows are tens of thousands of characters long, so the trace shows just the start.
        SCOPED_TRACE(c.text.substr(0, 60));
        AdData ad;
        // A refused record must leave the caller's ad as it was, so this marker has to survive the
        // call.
        ad.app_name = "kept";
        std::string error;
        EXPECT_FALSE(game::ParseAdRecord(c.text, ad, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(ad.app_name, "kept");
    }
}

TEST(AdRecord, only_paths_on_the_ad_server_itself_are_picture_paths) {
    for (const char* ok : {"/a.png", "/img/2024/full_v.png", "/api/pic?id=3&size=full", "/a%20b.png", "/x-y_z~1.png"})
        EXPECT_TRUE(game::IsServerRelativePath(ok)) << ok;
    // A leading double slash names another host, and some URL parsers read a backslash as a slash.
    // The escapes matter once decoded: %2e is a dot, %2f a slash and %5C a backslash. A cut-off
    // escape such as "/a%2" is refused too.
    for (const char* bad : {"", "a.png", "//host/a.png", "http://host/a.png", "https:/a.png", "/\\host/a.png",
                            "/@host/a.png", "/a.png#x", "/a b.png", "/..", "/img/../x", "/./x", "/img/%2e%2e/x",
                            "/img/%2E./x", "/img%2fx", "/img%5Cx", "/a%", "/a%2", "/a\n", "/ä.png", "/a:b", "\\\\host\\a"})
        EXPECT_FALSE(game::IsServerRelativePath(bad)) << bad;
    // The slash plus kMaxPathChars letters is one character over the limit, and nothing but the
    // length is wrong with it.
    EXPECT_FALSE(game::IsServerRelativePath("/" + std::string(AdLimits::kMaxPathChars, 'a')));
}

TEST(AdPicture, a_png_within_the_limits_decodes_to_its_size) {
    // The uneven sizes would show a swap of width and height; 1 x 1 is the smallest picture there
    // can be.
    for (auto [w, h] : {std::pair{64, 32}, std::pair{1, 1}, std::pair{333, 7}}) {
        std::string error;
        auto t = game::DecodeAdPicture(Png(w, h), error);
        ASSERT_TRUE(t) << error;
        EXPECT_EQ(t->width(), w);
        EXPECT_EQ(t->height(), h);
    }
}

TEST(AdPicture, pictures_that_are_not_png_broken_or_too_big_are_refused_before_decoding) {
    auto png = Png(16, 16);
    auto truncated = std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2);
    // Headers that claim 100000 pixels a side, or 4096 x 4096 (64 MiB of pixels): a decompression
    // bomb is a small file with such a header, refused before anything is decoded.
    auto withSize = [&](std::uint32_t w, std::uint32_t h) {
        // Bytes 16 to 23 of a PNG hold width and height, highest byte first, so 4096 is written as
        // 0, 0, 16, 0. The pixel data and the header's checksum stay those of the 16 x 16 picture.
        auto bytes = png;
        for (int i = 0; i < 4; ++i) {
            bytes[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
            bytes[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
        }
        return bytes;
    };
    // A plain picture that inflates to far more than the size its header was changed to.
    auto inflates = [] {
        // The header now says 16 x 16, which is within the limits, while the data still inflates
        // to 512 rows of 512 pixels. Only a check on the inflated amount can catch it.
        auto bytes = engine::Texture(512, 512).EncodePng();
        for (int i = 0; i < 4; ++i) bytes[16 + i] = bytes[20 + i] = i == 3 ? 16 : 0;
        return bytes;
    }();
    // A chunk whose length runs past the end of the file (found by the fuzzer: the decoder reserved
    // the 1.3 GB it claimed).
    auto runsPast = std::vector<std::uint8_t>(png.begin(), png.end() - 12);  // without IEND
    // The first four bytes are the chunk length, 0x505410BC or about 1.35 billion, then come the
    // four letters of the type and just three bytes of data.
    for (int b : {0x50, 0x54, 0x10, 0xBC, 0x49, 0x44, 0x41, 0x54, 1, 2, 3}) runsPast.push_back(static_cast<std::uint8_t>(b));  // "IDAT"
    // The three sizes break the limits in different ways: one side too long though the area is
    // small, too many pixels in all, and no pixels.
    const auto wide = withSize(100000, 1);
    const auto bomb = withSize(4096, 4096);
    const auto zero = withSize(0, 16);
    const std::vector<std::uint8_t> empty;
    std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    // These zeros are no PNG either, so the expected "more than" shows that the length is checked
    // before the signature.
    std::vector<std::uint8_t> huge(AdLimits::kMaxPictureBytes + 1, 0);
    // The first 8 bytes are the PNG signature; the zeros after it leave room for a header chunk
    // without there being one.
    std::vector<std::uint8_t> noHeader(png.begin(), png.begin() + 8);
    noHeader.resize(40, 0);
    struct Case {
        const char* name;
        // The rows refer to the vectors above without copying them, so those must outlive the
        // table.
        const std::vector<std::uint8_t>& bytes;
        const char* says;
    };
    const Case cases[] = {
        {"empty", empty, "not a PNG"},
        {"gif", gif, "not a PNG"},
        {"no header chunk", noHeader, "no header chunk"},
        {"truncated", truncated, "truncated or damaged"},
        {"chunk past the end", runsPast, "truncated or damaged"},
        {"inflates past its size", inflates, "larger than its size says"},
        {"bomb", bomb, "outside the limits"},
        {"wide", wide, "outside the limits"},
        {"zero", zero, "outside the limits"},
        {"huge file", huge, "more than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(game::DecodeAdPicture(c.bytes, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
