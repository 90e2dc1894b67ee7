/*
 * Checks the skin records by themselves, with no skin manager involved. Unlocked and selected
 * states are not fields of a record: they are read from preference keys built from the character
 * index and the skin id, so the tests steer them by writing those keys. The later tests load JSON
 * assets instead and look at which mistakes cost a single record or reference and which cost the
 * whole asset.
 */
#include <fstream>

#include "Script/Skin/SkinFixture.h"

using game::CharacterSkinData;
using game::SkinInfo;
using game::SkinRarity;
using game::SkinUnlockType;

namespace {

class SkinDataTest : public skins_test::SkinFixture {
protected:
    // Character 2 with a default skin "a", a locked skin "b" and a locked skin "c".
    CharacterSkinData& Data() {
        // The skin "a" is the default twice over, by its flag and by the id passed last. "b" names
        // no rarity and so keeps the one SkinInfo starts with.
        return AddData("Two", 2,
                       {SkinInfo{.skinId = "a", .isDefault = true}, SkinInfo{.skinId = "b"},
                        SkinInfo{.skinId = "c", .rarity = SkinRarity::Epic}},
                       "a");
    }
    void WriteAsset(const std::string& name, const std::string& json) {
        std::filesystem::create_directories(contentDir / "Resources/SkinData");
        std::ofstream(contentDir / "Resources/SkinData" / (name + ".json")) << json;
    }
};

TEST_F(SkinDataTest, a_default_skin_counts_as_unlocked_until_its_key_says_otherwise) {
    CharacterSkinData& data = Data();
    EXPECT_TRUE(data.skins[0].IsUnlocked(2));
    EXPECT_FALSE(data.skins[1].IsUnlocked(2));
    // A stored 0 beats the isDefault flag, which counts only while the key is absent.
    prefs().SetInt(SkinInfo::Key::Unlocked(2, "a"), 0);
    EXPECT_FALSE(data.skins[0].IsUnlocked(2));
    // Only 1 unlocks; another value is locked.
    prefs().SetInt(SkinInfo::Key::Unlocked(2, "b"), 2);
    EXPECT_FALSE(data.skins[1].IsUnlocked(2));
    data.skins[1].UnlockSkin(2);
    EXPECT_TRUE(data.skins[1].IsUnlocked(2));
    // The key is spelled out here instead of built with Key::Unlocked, so a change to the stored
    // format, which would lose players' unlocks, fails the test.
    EXPECT_EQ(prefs().GetInt("Character_2_Skin_b_Unlocked"), 1);
    EXPECT_FALSE(prefs().dirty());  // unlocking saves at once
}

TEST_F(SkinDataTest, the_current_skin_falls_back_to_the_default_skin) {
    CharacterSkinData& data = Data();
    // Nothing saved: the default skin is worn, yet no skin counts as selected.
    EXPECT_EQ(data.GetCurrentSkin()->skinId, "a");
    // IsSelected looks at the saved choice alone, while GetCurrentSkin also applies the fallback,
    // so the two differ until something is saved.
    for (const auto& s : data.skins) EXPECT_FALSE(s.IsSelected(2)) << s.skinId;

    struct Case {
        const char* saved;
        const char* expected;
    };
    // "b" exists but is locked, and "nothing" is no skin of this character. Both end at the
    // default skin.
    for (const Case c : {Case{"b", "a"}, Case{"nothing", "a"}, Case{"", "a"}}) {
        prefs().SetString("Character_2_CurrentSkin", c.saved);
        EXPECT_EQ(data.GetCurrentSkin()->skinId, c.expected) << c.saved;
    }
    // Unlocking has to come before selecting, since a saved but locked skin would fall back to "a"
    // as in the cases above.
    data.skins[2].UnlockSkin(2);
    data.skins[2].SelectSkin(2);
    EXPECT_EQ(data.GetCurrentSkin()->skinId, "c");
    EXPECT_TRUE(data.skins[2].IsSelected(2));

    // With "b" locked and a default id that matches no skin, both ways to a result fail and null
    // comes back. The isDefault flag of "a" does not step in here, so callers need to handle null.
    data.defaultSkinId = "gone";
    prefs().SetString("Character_2_CurrentSkin", "b");
    EXPECT_EQ(data.GetCurrentSkin(), nullptr);
}

TEST_F(SkinDataTest, collection_progress_counts_unlocked_skins_and_is_zero_without_skins) {
    CharacterSkinData& data = Data();
    // Only the default skin "a" counts as unlocked, which is one of three.
    EXPECT_FLOAT_EQ(data.GetCollectionProgress(), 1.0f / 3.0f);
    data.skins[1].UnlockSkin(2);
    EXPECT_EQ(data.GetUnlockedSkins().size(), 2u);
    CharacterSkinData& empty = AddData("Empty", 5, {}, "");
    // Without skins the ratio would be 0 divided by 0, so this case needs an answer of its own.
    EXPECT_EQ(empty.GetCollectionProgress(), 0.0f);
    // The map holds an entry for six rarities even where no skin has them, as the empty Mythic
    // list shows. "a" and "b" make up the two Common skins.
    auto byRarity = data.GetSkinsByRarity();
    EXPECT_EQ(byRarity.size(), 6u);
    EXPECT_EQ(byRarity[SkinRarity::Common].size(), 2u);
    EXPECT_EQ(byRarity[SkinRarity::Mythic].size(), 0u);
}

TEST_F(SkinDataTest, an_asset_is_read_with_its_content_and_bad_records_fall_back_with_an_error) {
    AddMaterial("Snow");
    // Of four records two survive: the one at index 1 has no id and the one at index 3 repeats
    // "snow". The surviving "snow" therefore moves from index 2 to 1, while the logged messages
    // keep the positions of the file.
    WriteAsset("Wolf", R"({"type": "CharacterSkinData", "characterIndex": 0, "characterName": "Wolf",
        "skins": [
          {"skinId": "plain", "rarity": "Common", "isDefault": true},
          {"skinName": "no id"},
          {"skinId": "snow", "rarity": "Rare", "unlockType": "Purchase", "price": 300,
           "materialOverrides": [{"rendererNameContains": "body", "materials": ["Test/Materials/Snow"]}],
           "overrideMaterialsForAll": ["Test/Materials/Missing"], "specialEffect": "Effect/None"},
          {"skinId": "snow", "rarity": "Epic"}
        ]})");
    auto* data = engine::Resources::Load<CharacterSkinData>("SkinData/Wolf");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->skins.size(), 2u);
    const SkinInfo& snow = data->skins[1];
    EXPECT_EQ(snow.unlockType, SkinUnlockType::Purchase);
    EXPECT_EQ(snow.price, 300);
    ASSERT_EQ(snow.materialOverrides.size(), 1u);
    EXPECT_TRUE(snow.materialOverrides[0].Matches("WolfBody"));
    EXPECT_FALSE(snow.materialOverrides[0].Matches("Tail"));
    // A material or an effect template that cannot be found drops only that reference; the skin
    // itself stays usable.
    EXPECT_TRUE(snow.overrideMaterialsForAll.empty());
    EXPECT_EQ(snow.specialEffect, nullptr);
    EXPECT_TRUE(LoggedContaining("skins[1] has no \"skinId\" and is left out"));
    EXPECT_TRUE(LoggedContaining("skins[3] repeats the id \"snow\""));
    EXPECT_TRUE(LoggedContaining("names the material \"Test/Materials/Missing\", which does not exist"));
    EXPECT_TRUE(LoggedContaining("names the template \"Effect/None\""));
    // No default id: the default skin is the first one marked as default.
    EXPECT_EQ(data->defaultSkinId, "plain");
    EXPECT_TRUE(LoggedContaining("\"defaultSkinId\" is missing; the default skin is \"plain\""));
}

TEST_F(SkinDataTest, an_asset_without_its_character_or_with_a_wrong_field_is_refused_naming_it) {
    WriteAsset("NoIndex", R"({"type": "CharacterSkinData", "skins": []})");
    WriteAsset("BadPrice", R"({"type": "CharacterSkinData", "characterIndex": 1, "skins": [{"skinId": "x", "price": -5}]})");
    WriteAsset("BadRarity", R"({"type": "CharacterSkinData", "characterIndex": 1, "skins": [{"skinId": "x", "rarity": "Shiny"}]})");
    // One wrong field in a skin refuses the whole asset, unlike the record without an id above,
    // which is merely left out.
    for (const char* name : {"NoIndex", "BadPrice", "BadRarity"})
        EXPECT_EQ(engine::Resources::Load<CharacterSkinData>(std::string("SkinData/") + name), nullptr) << name;
    EXPECT_TRUE(LoggedContaining("characterIndex"));
    EXPECT_TRUE(LoggedContaining("price"));
    EXPECT_TRUE(LoggedContaining("rarity"));
}

}  // namespace
