#include "engine/util/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>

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

TEST_F(DataFolderTest, ASetFolderIsCreatedOnFirstUse) {
    DataFolder::Set(root_ / "a" / "b");
    EXPECT_FALSE(fs::exists(root_ / "a"));
    EXPECT_EQ(DataFolder::Path(), root_ / "a" / "b");
    EXPECT_TRUE(fs::is_directory(root_ / "a" / "b"));
}

TEST_F(DataFolderTest, DefaultFollowsXdgDataHomeThenHome) {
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

}  // namespace
}  // namespace engine
