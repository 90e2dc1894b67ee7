/*
 * Checks that a texture survives encoding to PNG and back, and that PNG files under Resources load
 * as sprites. Bad bytes or a missing file must give an empty result or null rather than a
 * half-made picture.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class TextureTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        options.contentDir = dataDir / "content";
        std::filesystem::create_directories(options.contentDir / "Resources" / "UI");
        // Restarts after the content folder is set, then registers the loaders that Load<Sprite>
        // relies on.
        Restart();
        RegisterTextureAssetTypes();
    }
    void Write(const std::string& rel, const std::vector<std::uint8_t>& bytes) {
        // Binary mode keeps the bytes exact, with no newline translation.
        std::ofstream out(options.contentDir / "Resources" / rel, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(TextureTest, png_round_trip_keeps_every_pixel_and_loads_as_a_sprite) {
    Texture t(3, 2);
    t.SetPixel(0, 0, {1, 0, 0, 1});
    t.SetPixel(2, 1, {0, 0.5f, 1, 0.25f});
    t.SetPixel(5, 5, Color::white());  // outside: ignored
    auto png = t.EncodePng();
    ASSERT_FALSE(png.empty());
    auto back = Texture::DecodePng(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    EXPECT_EQ(back->pixels(), t.pixels());

    Write("UI/Player0.png", png);
    auto* sprite = Resources::Load<Sprite>("UI/Player0");
    ASSERT_NE(sprite, nullptr);
    ASSERT_TRUE(sprite->texture);
    EXPECT_EQ(sprite->width, 3);
    // The red corner is still at (0, 0), so loading has not flipped the rows.
    EXPECT_EQ(sprite->texture->GetPixel(0, 0), (Color{1, 0, 0, 1}));
}

TEST_F(TextureTest, bad_pictures_are_reported_and_give_nothing) {
    EXPECT_FALSE(Texture::DecodePng({}));
    // Starts with the PNG signature but breaks off, so a matching start is not enough.
    EXPECT_FALSE(Texture::DecodePng({0x89, 'P', 'N', 'G', 1, 2, 3}));
    // A texture without pixels encodes to no bytes.
    EXPECT_TRUE(Texture().EncodePng().empty());
    Write("UI/Broken.png", {1, 2, 3, 4});
    EXPECT_EQ(Resources::Load<Sprite>("UI/Broken"), nullptr);
    EXPECT_TRUE(LoggedContaining("is not a readable PNG"));
    EXPECT_EQ(Resources::Load<Sprite>("UI/Missing"), nullptr);
}

}  // namespace
