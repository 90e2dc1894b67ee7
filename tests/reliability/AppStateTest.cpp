// In-process checks of what the app reads to tell a player the truth: when changed values reach the
// disk, whether the configuration was read, and whether a scene failed to build.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/app/AppAutosave.h"
#include "engine/scene/Scenes.h"
#include "engine/util/PreferenceStore.h"
#include "support/EngineFixture.h"

namespace reliability {
namespace {
namespace fs = std::filesystem;

// OnDisk opens a second store on the same file, so it sees only what has been saved, not values
// the runtime still holds in memory. A result of -1 means the key has not reached the file.
class AppState : public testing_support::EngineFixture {
protected:
    // What a second process would find in the store file now.
    int OnDisk(const char* key) { return engine::PreferenceStore(dataDir / "prefs.sqlite").GetInt(key, -1); }
};

TEST_F(AppState, changed_values_reach_the_disk_within_30_s_and_at_pause_and_focus_loss) {
    int writes = 0;
    engine::AppAutosave autosave(rt(), [&] { ++writes; });
    Step();
    rt().prefs().SetInt("Coins", 1);
    Advance(29.0f);
    EXPECT_EQ(OnDisk("Coins"), -1);
    // 29 s and 1.1 s make 30.1 s since the change, just past the limit.
    Advance(1.1f);
    EXPECT_EQ(OnDisk("Coins"), 1);
    EXPECT_EQ(writes, 1);
    // Nothing changed: nothing written.
    Advance(31.0f);
    EXPECT_EQ(writes, 1);

    rt().prefs().SetInt("Coins", 2);
    rt().onPause.Invoke(true);
    EXPECT_EQ(OnDisk("Coins"), 2);
    rt().prefs().SetInt("Coins", 3);
    // Resuming and gaining focus must not save: 3 stays in memory and the file keeps 2 until focus
    // is lost.
    rt().onPause.Invoke(false);
    rt().onFocus.Invoke(true);
    EXPECT_EQ(OnDisk("Coins"), 2);
    rt().onFocus.Invoke(false);
    EXPECT_EQ(OnDisk("Coins"), 3);
    // One write each from the timer, the pause and the focus loss.
    EXPECT_EQ(writes, 3);
}

TEST_F(AppState, a_configuration_that_cannot_be_read_is_reported_not_thrown) {
    const fs::path content = dataDir / "content";
    // A directory takes the file's name, so the path exists but cannot be read as a file.
    fs::create_directories(content / "config" / "app.json");
    EXPECT_FALSE(engine::App::LoadConfig(content.string()));
    EXPECT_TRUE(engine::App::configProblem().find("app.json' could not be read: it is not a regular file") !=
                std::string::npos)
        << engine::App::configProblem();
    EXPECT_TRUE(engine::App::Config().empty());
    // The directory must go first, or the stream below could not create a file of that name.
    fs::remove_all(content / "config");
    fs::create_directories(content / "config");
    // The closing brace is left out on purpose. The temporary stream closes at the end of the
    // statement, so the text is on disk before LoadConfig reads it.
    std::ofstream(content / "config" / "app.json") << "{\"identifier\": \"x\"";
    EXPECT_FALSE(engine::App::LoadConfig(content.string()));
    EXPECT_TRUE(LoggedContaining("is not valid JSON"));
    EXPECT_TRUE(engine::App::LoadConfig(ANIMALGAME_CONTENT_DIR));
    // A good load also clears the problem left by the failed ones.
    EXPECT_TRUE(engine::App::configProblem().empty());
}

TEST_F(AppState, a_scene_that_fails_to_build_is_listed_for_the_app) {
    // The exception must not escape Step(); it becomes an entry made of the scene's name and the
    // exception's text.
    engine::Scenes::Register({.name = "Broken", .build = [](engine::Scene&) { throw std::runtime_error("no terrain"); }});
    engine::Scenes::Register({.name = "Fine", .build = [](engine::Scene&) {}});
    rt().scenes().Load("Fine");
    Step();
    EXPECT_TRUE(rt().scenes().buildFailures().empty());
    rt().scenes().Load("Broken");
    Step();
    EXPECT_EQ(rt().scenes().buildFailures(), std::vector<std::string>{"Broken: no terrain"});
}

}  // namespace
}  // namespace reliability
