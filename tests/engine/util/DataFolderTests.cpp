#include "engine/util/DataFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/util/Log.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("datafolder-" + std::to_string(std::random_device{}()));
        Save("XDG_DATA_HOME", xdg_);
        Save("HOME", home_);
    }
    void TearDown() override {
        Restore("XDG_DATA_HOME", xdg_);
        Restore("HOME", home_);
        DataFolder::Unlock();
        DataFolder::Set({});
        fs::remove_all(root_);
    }
    static void Save(const char* name, std::optional<std::string>& slot) {
        if (const char* v = std::getenv(name)) slot = v;
    }
    static void Restore(const char* name, const std::optional<std::string>& slot) {
        if (slot)
            setenv(name, slot->c_str(), 1);
        else
            unsetenv(name);
    }

    fs::path root_;
    std::optional<std::string> xdg_, home_;
};

TEST_F(DataFolderTest, a_set_folder_is_created_on_first_use) {
    DataFolder::Set(root_ / "a" / "b");
    EXPECT_FALSE(fs::exists(root_ / "a"));
    EXPECT_EQ(DataFolder::Path(), root_ / "a" / "b");
    EXPECT_TRUE(fs::is_directory(root_ / "a" / "b"));
}

TEST_F(DataFolderTest, the_default_follows_xdg_data_home_then_home) {
    setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
    setenv("HOME", (root_ / "home").c_str(), 1);
    DataFolder::Set({});
    EXPECT_EQ(DataFolder::Path(), root_ / "xdg" / "animalgame");
    EXPECT_TRUE(fs::is_directory(DataFolder::Path()));

    // A relative XDG_DATA_HOME is not valid and is ignored.
    setenv("XDG_DATA_HOME", "relative/dir", 1);
    DataFolder::Set({});
    EXPECT_EQ(DataFolder::Path(), root_ / "home" / ".local" / "share" / "animalgame");
    unsetenv("XDG_DATA_HOME");
    DataFolder::Set({});
    EXPECT_EQ(DataFolder::Path(), root_ / "home" / ".local" / "share" / "animalgame");
}

// The lock is an flock on a file of the folder: another holder (another copy of the game) is refused
// with the folder's name, and the lock follows the folder it was taken on.
TEST_F(DataFolderTest, one_game_at_a_time_holds_a_data_folder) {
    std::vector<std::string> errors;
    const int token = Log::AddSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    const fs::path folder = root_ / "data";
    DataFolder::Set(folder);
    ASSERT_TRUE(DataFolder::Lock());
    EXPECT_TRUE(DataFolder::Lock());
    const std::string lockFile = (folder / DataFolder::kLockFileName).string();
    const int other = ::open(lockFile.c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);

    DataFolder::Unlock();
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(DataFolder::Lock());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].find("Another copy of the game is using the data folder \"" + folder.string() + "\""), 0u)
        << errors[0];

    // Another folder is free; letting go of the old one frees it for the other holder's next try.
    ::close(other);
    DataFolder::Set(root_ / "elsewhere");
    EXPECT_TRUE(DataFolder::Lock());
    DataFolder::Set(folder);
    EXPECT_TRUE(DataFolder::Lock());
    Log::RemoveSink(token);
}

}  // namespace
}  // namespace engine
