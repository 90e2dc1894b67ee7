/*
 * Looks up translated terms in a small table written to disk, in a table attached to a scene
 * object and in the project's own content. The first fixture writes its table and restarts the
 * engine so that the lookups use it. Tests then switch the current language and read terms
 * directly or through a label. Label updates are checked straight after each call, with no frame
 * stepped in between.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/util/PreferenceStore.h"
#include "packages/loc/LanguageData.h"
#include "packages/loc/LanguageSource.h"
#include "packages/loc/Localization.h"
#include "packages/loc/Localize.h"
#include "packages/loc/LocalizeParams.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class LocalizationTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The file below names its type as "LanguageData", so the asset types are registered
        // before the restart.
        loc::RegisterAssetTypes();
        options.contentDir = dataDir / "content";
        std::filesystem::create_directories(options.contentDir / "Resources" / "Loc");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before Restart. Each term lists its texts in the order of the languages above
        // it.
        std::ofstream(options.contentDir / "Resources" / "Loc" / "Terms.json") << R"({
          "type": "LanguageData",
          "languages": [ {"name": "English"}, {"name": "Chinese"}, {"name": "French", "enabled": false} ],
          "terms": {
            "Hello": ["Hello", "你好", "Bonjour"],
            "OnlyEnglish": ["Only"],
            "Level": ["Needs level {[Level]}", "需要等级{[Level]}"]
          }
        })";
        Restart();
    }
};

TEST_F(LocalizationTest, terms_translate_in_the_current_language_and_a_missing_term_is_reported) {
    EXPECT_EQ(loc::Localization::GetAllLanguages(), (std::vector<std::string>{"English", "Chinese"}));
    // Passing false counts the disabled French as well.
    EXPECT_EQ(loc::Localization::GetAllLanguages(false).size(), 3u);
    EXPECT_EQ(loc::Localization::CurrentLanguage(), "English");
    std::string out = "untouched";
    EXPECT_FALSE(loc::Localization::GetTranslation("NoSuchTerm", out));
    // A failed lookup leaves the caller's string as it was.
    EXPECT_EQ(out, "untouched");
    loc::Localization::SetCurrentLanguage("Chinese");
    EXPECT_TRUE(loc::Localization::GetTranslation("Hello", out));
    EXPECT_EQ(out, "你好");
    EXPECT_FALSE(loc::Localization::GetTranslation("OnlyEnglish", out));  // no Chinese text
    loc::Localization::SetCurrentLanguage("French");  // disabled: refused
    EXPECT_EQ(loc::Localization::CurrentLanguage(), "Chinese");
    EXPECT_TRUE(LoggedContaining("unknown language 'French'"));

    // The choice survives a restart.
    rt().prefs().Save();
    Restart();
    EXPECT_EQ(loc::Localization::CurrentLanguage(), "Chinese");
}

TEST_F(LocalizationTest, a_localize_text_follows_the_language_and_its_parameters) {
    auto& obj = SceneObject::Create("Label");
    auto& text = obj.AddComponent<Text>();
    auto& params = obj.AddComponent<loc::LocalizeParams>();
    // Set before the label component exists; the false here is left out in the later call, where
    // the text must change at once.
    params.SetParameterValue("Level", "7", false);
    auto& localize = obj.AddComponent<loc::Localize>();
    localize.SetTerm("Level");
    // The {[Level]} mark in the term's text is replaced by the parameter of that name.
    EXPECT_EQ(text.text, "Needs level 7");
    loc::Localization::SetCurrentLanguage("Chinese");
    EXPECT_EQ(text.text, "需要等级7");
    params.SetParameterValue("Level", "12");
    EXPECT_EQ(text.text, "需要等级12");

    // A disabled label catches up when enabled again; a missing term keeps the text and is logged once.
    localize.setEnabled(false);
    loc::Localization::SetCurrentLanguage("English");
    EXPECT_EQ(text.text, "需要等级12");
    localize.setEnabled(true);
    EXPECT_EQ(text.text, "Needs level 12");
    localize.SetTerm("Missing");
    // A second try at the same missing term, which must not add a second log entry.
    localize.OnLocalize();
    EXPECT_EQ(text.text, "Needs level 12");
    EXPECT_EQ(CountLogged("Localize: no translation of 'Missing' in English for Label"), 1);
}

TEST_F(LocalizationTest, a_scene_source_with_its_own_data_adds_terms) {
    auto data = std::make_unique<loc::LanguageData>();
    data->FromJson(nlohmann::json::parse(R"({"languages":[{"name":"English"}],"terms":{"Char_0_Skin_1_Name":"Snow"}})"));
    // Ownership moves to Resources here, so the test keeps a reference to the stored object and
    // not the emptied pointer.
    auto& asset = static_cast<loc::LanguageData&>(Resources::Add("Skins/Terms", std::move(data)));
    auto& obj = SceneObject::Create("SkinSource");
    auto& source = obj.AddComponent<loc::LanguageSource>();
    source.data = &asset;
    std::string out;
    EXPECT_TRUE(source.TryGetTranslation("Char_0_Skin_1_Name", out));
    EXPECT_EQ(out, "Snow");
    EXPECT_FALSE(source.TryGetTranslation("Hello", out));  // only its own terms
    // The general lookup finds the term through the scene source, although the table on disk lacks
    // it.
    EXPECT_EQ(loc::Localization::GetTranslation("Char_0_Skin_1_Name"), "Snow");
    DestroyImmediate(obj);
    // Once the source object is gone its terms are too, even though their asset was added to
    // Resources.
    EXPECT_EQ(loc::Localization::GetTranslation("Char_0_Skin_1_Name"), "");
}

using LocalizationContent = testing_support::EngineFixture;

TEST_F(LocalizationContent, the_shipped_terms_have_english_and_chinese) {
    loc::RegisterAssetTypes();
    EXPECT_EQ(loc::Localization::GetAllLanguages(), (std::vector<std::string>{"English", "Chinese"}));
    loc::Localization::SetCurrentLanguage("Chinese");
    EXPECT_EQ(loc::Localization::GetTranslation("Skills_Cooldown"), "冷却");
}

}  // namespace
