#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/AudioManager.h"
#include "e2e/GameFlowFixture.h"
#include "engine/scene/Scenes.h"

namespace {
namespace fs = std::filesystem;

// The game's content with a few data assets spoiled in different ways, as a bad edit or a damaged
// install would leave them. The first scene must still build and run without those assets, with an
// error naming each spoiled file, and everything else must load as usual.
class BadDataAsset : public e2e::GameFlow {
protected:
    void SetUp() override {
        GameFlow::SetUp();
        const fs::path content = dataDir / "content";
        fs::create_directories(content);
        fs::copy(ANIMALGAME_CONTENT_DIR "/Resources", content / "Resources", fs::copy_options::recursive);
        fs::copy(ANIMALGAME_CONTENT_DIR "/config", content / "config", fs::copy_options::recursive);
        resources = content / "Resources";
        options.contentDir = content;
    }
    void Spoil(const std::string& path, const char* json) {
        fs::remove(resources / path);
        std::ofstream(resources / path) << json;
    }
    fs::path resources;
};

TEST_F(BadDataAsset, the_first_scene_builds_without_bad_assets_and_names_each_file) {
    Spoil("Audio/Gold.json", R"({"type": 3, "length": 0.6})");        // "type" not a text
    Spoil("Audio/QuestTips.json", R"({"type": "AudioClipp"})");       // unknown type
    Spoil("Audio/PanelShow.json", R"({"type": "AudioClip", "length")");  // invalid JSON
    Spoil("Variables/DefaultAttack.json", R"({"type": "FloatVar", "value": 1e39})");  // a refused field
    fs::remove(resources / "Audio/PanelHide.json");
    fs::create_directories(resources / "Audio/PanelHide.json");  // a directory in place of the file
    Restart();

    const std::string first = engine::Scenes::Names().front();
    rt().scenes().Load(first);
    Step(3);

    EXPECT_EQ(engine::Scenes::ActiveSceneName(), first);
    ASSERT_TRUE(game::AudioManager::main);
    EXPECT_FALSE(game::AudioManager::main->Gold);
    EXPECT_FALSE(game::AudioManager::main->QuestTips);
    EXPECT_FALSE(game::AudioManager::main->PanelShow);
    EXPECT_FALSE(game::AudioManager::main->PanelHide);
    EXPECT_TRUE(game::AudioManager::main->ButtonClick);  // the rest load
    EXPECT_TRUE(game::AudioManager::main->PlayerLevelUp);
    ASSERT_TRUE(game::PlayerPrefsKey::instance);
    EXPECT_TRUE(game::PlayerPrefsKey::instance->DefaultHealthVar);
    EXPECT_FALSE(game::PlayerPrefsKey::instance->DefaultAttackVar);

    for (const char* file : {"Audio/Gold.json", "Audio/QuestTips.json", "Audio/PanelShow.json",
                             "Variables/DefaultAttack.json", "Audio/PanelHide.json"})
        EXPECT_TRUE(LoggedContaining("Data asset '" + (resources / file).string() + "'")) << file;
    EXPECT_TRUE(LoggedContaining("could not be read: \"value\" must be a finite number within the float range"));
}

}  // namespace
