#include "engine/util/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "engine/util/Log.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

std::string FloatKey(size_t i) {
    std::string key(1, 'F');
    key += std::to_string(i);
    return key;
}

// A fresh folder per test, a store file path in it, and the error lines logged meanwhile.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("prefs-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        file_ = dir_ / "prefs.sqlite";
        token_ = Log::AddSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors_.emplace_back(line);
        });
    }
    void TearDown() override {
        Log::RemoveSink(token_);
        fs::remove_all(dir_);
    }

    static std::string ReadBytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void WriteBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    // Runs SQL on the store file through a connection of the test's own.
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().starts_with("prefs.sqlite.corrupt-")) out.push_back(e.path());
        return out;
    }

    fs::path dir_, file_;
    int token_ = 0;
    std::vector<std::string> errors_;
};

TEST_F(PreferenceStoreTest, SavedValuesSurviveReopeningExactly) {
    const float floats[] = {0.1f,
                            1.005f,
                            -0.0f,
                            1e-45f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    const std::string text("名字 with \0 inside", 20);
    {
        PreferenceStore store(file_);
        store.SetInt("Coins", 1500);
        store.SetInt("Min", std::numeric_limits<int>::min());
        store.SetString("Name", text);
        store.SetString("Empty", "");
        for (size_t i = 0; i < std::size(floats); ++i) store.SetFloat(FloatKey(i), floats[i]);
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore store(file_);
    EXPECT_EQ(store.GetInt("Coins"), 1500);
    EXPECT_EQ(store.GetInt("Min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store.GetString("Name"), text);
    EXPECT_TRUE(store.HasKey("Empty"));
    for (size_t i = 0; i < std::size(floats); ++i) {
        const float back = store.GetFloat(FloatKey(i), 7.0f);
        if (std::isnan(floats[i]))
            EXPECT_TRUE(std::isnan(back));
        else
            EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(floats[i])) << i;
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PreferenceStoreTest, ReadingAnotherTypeGivesTheDefault) {
    {
        PreferenceStore store(file_);
        store.SetInt("Level", 5);
        store.SetFloat("Exp", 1.5f);
        store.SetString("Skin", "red");
        store.SetFloat("Changed", 2.0f);
        store.SetString("Changed", "now text");
        EXPECT_EQ(store.GetInt("Missing", 4), 4);
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore store(file_);
    EXPECT_EQ(store.GetFloat("Level", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("Level", "d"), "d");
    EXPECT_EQ(store.GetInt("Exp", -1), -1);
    EXPECT_EQ(store.GetInt("Skin", -1), -1);
    EXPECT_EQ(store.GetFloat("Changed", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("Changed"), "now text");
    EXPECT_TRUE(store.HasKey("Level"));
    EXPECT_FALSE(store.HasKey("Missing"));
}

TEST_F(PreferenceStoreTest, DeletionsPersistAndUnsavedChangesDoNot) {
    {
        PreferenceStore store(file_);
        for (const char* key : {"a", "b", "c"}) store.SetInt(key, 1);
        ASSERT_TRUE(store.Save());
        store.DeleteKey("a");
        store.DeleteKey("never-there");
        ASSERT_TRUE(store.Save());
        store.SetInt("b", 2);
        store.SetInt("unsaved", 3);
        store.DeleteKey("c");
    }
    {
        PreferenceStore store(file_);
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("b"), 1);
        EXPECT_TRUE(store.HasKey("c"));
        EXPECT_FALSE(store.HasKey("unsaved"));
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("b"));
        store.SetInt("d", 4);
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore store(file_);
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_EQ(store.GetInt("d"), 4);
}

TEST_F(PreferenceStoreTest, AMissingFolderIsCreatedOnSave) {
    PreferenceStore store(dir_ / "a" / "b" / "prefs.sqlite");
    EXPECT_FALSE(fs::exists(dir_ / "a"));
    store.SetInt("x", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(dir_ / "a" / "b" / "prefs.sqlite").GetInt("x"), 1);
}

// Each kind of damage: the file is kept byte for byte under a new name, the store starts empty
// with a logged error, and saving makes a fresh, working file.
TEST_F(PreferenceStoreTest, AnUnreadableFileIsMovedAsideAndTheStoreStartsFresh) {
    std::mt19937 gen(1);
    std::string noise(8192, '\0');
    for (char& c : noise) c = static_cast<char>(gen());

    const struct {
        const char* name;
        std::function<void()> damage;
    } kinds[] = {
        {"random bytes", [&] { WriteBytes(file_, noise); }},
        {"another database", [&] { Sql("CREATE TABLE scores (id INTEGER, points INTEGER)"); }},
        {"wrong columns", [&] { Sql("CREATE TABLE prefs (key TEXT, value)"); }},
        {"damaged page",
         [&] {
             {
                 PreferenceStore store(file_);
                 for (int i = 0; i < 2000; ++i) store.SetString("key" + std::to_string(i), std::string(50, 'x'));
                 ASSERT_TRUE(store.Save());
             }
             std::string bytes = ReadBytes(file_);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             bytes.replace(4096, 2000, noise.substr(0, 2000));
             WriteBytes(file_, bytes);
         }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        for (const auto& p : MovedAside()) fs::remove(p);
        fs::remove(file_);
        kind.damage();
        const std::string original = ReadBytes(file_);
        errors_.clear();
        {
            PreferenceStore store(file_);
            EXPECT_EQ(errors_.size(), 1u);
            EXPECT_FALSE(store.HasKey("key0"));
            store.SetInt("fresh", 9);
            EXPECT_TRUE(store.Save());
        }
        const auto aside = MovedAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), original);
        EXPECT_EQ(PreferenceStore(file_).GetInt("fresh"), 9);
    }
}

TEST_F(PreferenceStoreTest, ASecondBadFileDoesNotReplaceTheFirstMovedAside) {
    WriteBytes(file_, "first garbage");
    { PreferenceStore store(file_); }
    WriteBytes(file_, "second garbage");
    { PreferenceStore store(file_); }
    auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents{ReadBytes(aside[0]), ReadBytes(aside[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
}

TEST_F(PreferenceStoreTest, AnEmptyFileIsAnEmptyStoreNotDamage) {
    WriteBytes(file_, "");
    PreferenceStore store(file_);
    EXPECT_TRUE(errors_.empty());
    store.SetInt("x", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(PreferenceStore(file_).GetInt("x"), 1);
}

TEST_F(PreferenceStoreTest, AFailedSaveRollsBackAndTheNextSaveRetries) {
    {
        PreferenceStore store(file_);
        store.SetInt("old", 1);
        ASSERT_TRUE(store.Save());
    }
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'poison' BEGIN SELECT RAISE(ABORT, 'boom'); END");
    PreferenceStore store(file_);
    store.SetInt("a", 2);
    store.SetInt("old", 5);
    store.SetInt("poison", 3);
    EXPECT_FALSE(store.Save());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "Failed to write key \"poison\": boom");
    {
        PreferenceStore onDisk(file_);
        EXPECT_FALSE(onDisk.HasKey("a"));
        EXPECT_EQ(onDisk.GetInt("old"), 1);
    }
    EXPECT_EQ(store.GetInt("a"), 2);

    Sql("DROP TRIGGER refuse");
    EXPECT_TRUE(store.Save());
    PreferenceStore onDisk(file_);
    EXPECT_EQ(onDisk.GetInt("a"), 2);
    EXPECT_EQ(onDisk.GetInt("old"), 5);
    EXPECT_EQ(onDisk.GetInt("poison"), 3);
}

TEST_F(PreferenceStoreTest, SavingWhereNoFileCanBeMadeFailsAndKeepsTheValues) {
    WriteBytes(dir_ / "not-a-folder", "x");
    PreferenceStore store(dir_ / "not-a-folder" / "prefs.sqlite");
    store.SetInt("x", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_EQ(store.GetInt("x"), 1);
    EXPECT_EQ(ReadBytes(dir_ / "not-a-folder"), "x");
}

}  // namespace
}  // namespace engine
