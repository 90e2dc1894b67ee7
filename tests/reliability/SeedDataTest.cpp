// scripts/seed-data's tool: values written into a data folder through the game's own store, refused
// when they do not parse or while a game uses the folder; and the skin road it makes playable.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "engine/util/DataFolder.h"

namespace reliability {
namespace {
namespace fs = std::filesystem;

class SeedData : public ::testing::Test {
protected:
    fs::path data() const { return dir_.path / "data"; }
    fs::path store() const { return data() / "prefs.sqlite"; }
    // Runs the tool on the data folder; returns its exit code.
    int Seed(const std::vector<std::string>& args) {
        std::string command = std::string("'") + ANIMALGAME_SEED_BINARY + "' '" + data().string() + "'";
        for (const auto& a : args) command += " '" + a + "'";
        command += " >'" + (dir_.path / "seed.out").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    TempDir dir_{"seeddata"};
};

TEST_F(SeedData, values_are_written_with_their_types_and_bad_arguments_write_nothing) {
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"NoValue"}, {"=5"}, {"Coins:int=abc"}, {"Coins:int=99999999999"}, {"Speed:float=nan"},
             {"Key:blob=1"}, {"GameCoins=5", "Broken"}}) {
        SCOPED_TRACE(bad.front());
        EXPECT_EQ(Seed(bad), 2);
        EXPECT_FALSE(fs::exists(store()));
    }
    ASSERT_EQ(Seed({"GameCoins=650", "Game_Quest_Active=8;10;2", "Speed=1.5", "Name:string=42", "Level:float=3"}), 0);
    EXPECT_EQ(StoreRows(store()), (std::vector<std::string>{"GameCoins|0|650", "Game_Quest_Active|2|'8;10;2'",
                                                            "Level|1|3.0", "Name|2|'42'", "Speed|1|1.5"}));
    ASSERT_EQ(Seed({"GameCoins=7"}), 0);  // later values replace earlier ones, the others stay
    EXPECT_EQ(StoreRows(store()).front(), "GameCoins|0|7");
    EXPECT_EQ(StoreRows(store()).size(), 5u);
}

TEST_F(SeedData, a_folder_a_game_is_using_is_left_alone) {
    fs::create_directories(data());
    engine::DataFolder::Set(data());
    ASSERT_TRUE(engine::DataFolder::Lock());
    EXPECT_EQ(Seed({"GameCoins=650"}), 3);
    engine::DataFolder::Unlock();
    EXPECT_FALSE(fs::exists(store()));
}

// The skin road needs 650 coins: seeded, the script unlocks the dolphin and buys its skin with them.
TEST_F(SeedData, seeded_coins_pay_for_the_skin_road) {
    ASSERT_EQ(Seed({"GameCoins=650"}), 0);
    const fs::path script = fs::path(ANIMALGAME_SOURCE_DIR) / "scripts" / "skins.script";
    const RunResult run = RunGame({"--seconds", "8", "--seed", "7", "--script", script.string(), "--data-dir", data().string()},
                                  dir_.path);
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.summary().find("coins -650"), std::string::npos) << run.summary();
}

}  // namespace
}  // namespace reliability
