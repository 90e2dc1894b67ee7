/*
 * Writes and reads whole files in a real folder, then checks the returned values, what is left in
 * the folder and how many errors were logged. Each test gets its own randomly named folder and a
 * Log sink that gathers error lines into errors_; both go away in TearDown.
 */
#include "engine/util/JsonFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/util/Log.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

class JsonFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("jsonfile-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        // The sink holds this, so it must be removed before the fixture is destroyed.
        token_ = Log::AddSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors_.emplace_back(line);
        });
    }
    void TearDown() override {
        Log::RemoveSink(token_);
        fs::remove_all(dir_);
    }
    void WriteRaw(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    // Counts the folder's direct entries, subfolders included, so a leftover temporary file shows
    // up as one too many.
    size_t FilesInDir() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    fs::path dir_;
    int token_ = 0;
    std::vector<std::string> errors_;
};

TEST_F(JsonFileTest, written_json_reads_back_and_leaves_no_temporary) {
    const nlohmann::json value = {{"name", "狐狸"}, {"level", 3}, {"items", {1001, 1011}}};
    ASSERT_TRUE(WriteJsonFile(dir_ / "a.json", value));
    ASSERT_TRUE(WriteFileAtomic(dir_ / "b.txt", "a much longer first content"));
    // The second text is shorter on purpose: writing over the old bytes without cutting the file
    // would leave a tail of the first.
    ASSERT_TRUE(WriteFileAtomic(dir_ / "b.txt", "short"));
    EXPECT_EQ(ReadJsonFile(dir_ / "a.json"), value);
    EXPECT_EQ(ReadTextFile(dir_ / "b.txt"), "short");
    EXPECT_EQ(FilesInDir(), 2u);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(JsonFileTest, missing_or_broken_files_are_logged_with_their_name) {
    WriteRaw(dir_ / "broken.json", "{\"a\": 1,");
    WriteRaw(dir_ / "empty.json", "");
    // Each kind of failure must log one line, no more; clearing errors_ first keeps the counts
    // apart.
    for (const char* name : {"missing.json", "broken.json", "empty.json"}) {
        errors_.clear();
        EXPECT_EQ(ReadJsonFile(dir_ / name), std::nullopt) << name;
        ASSERT_EQ(errors_.size(), 1u) << name;
        EXPECT_NE(errors_[0].find(name), std::string::npos) << errors_[0];
    }
    EXPECT_EQ(ReadTextFile(dir_ / "broken.json"), "{\"a\": 1,");
    EXPECT_EQ(ReadTextFile(dir_), std::nullopt);
}

TEST_F(JsonFileTest, a_failed_write_keeps_the_old_file_and_cleans_up) {
    // A folder that is not empty stands where the file should go, so the write cannot replace it.
    fs::create_directories(dir_ / "taken" / "child");
    EXPECT_FALSE(WriteFileAtomic(dir_ / "taken", "new"));
    EXPECT_TRUE(fs::is_directory(dir_ / "taken" / "child"));
    EXPECT_FALSE(WriteFileAtomic(dir_ / "no-folder" / "x.json", "new"));
    EXPECT_EQ(errors_.size(), 2u);
    // Only "taken" is left; a temporary from either failed write would make it 2.
    EXPECT_EQ(FilesInDir(), 1u);
    // Text that is not UTF-8 cannot become JSON; nothing is written.
    EXPECT_FALSE(WriteJsonFile(dir_ / "bad.json", nlohmann::json("\xff")));
    EXPECT_FALSE(fs::exists(dir_ / "bad.json"));
}

}  // namespace
}  // namespace engine
