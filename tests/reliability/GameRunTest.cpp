// Whole runs of the game binary against the faults a player or a hostile file can cause: a locked
// store, two copies on one data folder, bad options and files, and runs that must repeat exactly.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "GameProcess.h"
#include "engine/util/PreferenceStore.h"

namespace reliability {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

class GameRun : public ::testing::Test {
protected:
    fs::path data() const { return dir_.path / "data"; }
    fs::path store() const { return data() / "prefs.sqlite"; }
    // A store with some progress, as an earlier session left it.
    void SaveProgress(int coins, int kills) {
        engine::PreferenceStore prefs(store());
        prefs.SetInt("GameCoins", coins);
        prefs.SetInt("Game_Kill_All", kills);
        ASSERT_TRUE(prefs.Save());
    }
    std::vector<std::string> Demo(const std::string& seconds, const fs::path& dataDir) const {
        return {"--seconds", seconds, "--seed", "7", "--script", DemoScript().string(), "--data-dir", dataDir.string()};
    }
    RunResult Run(std::vector<std::string> args) { return RunGame(args, dir_.path); }

    TempDir dir_{"gamerun"};
};

// Another process holds the store: the game waits, then plays without saving, says so at once and at
// quit, and exits non-zero; the old progress is untouched. Held only briefly, the store is read and
// saved as usual.
TEST_F(GameRun, a_locked_store_is_never_written_over) {
    for (const char* journal : {"WAL", "DELETE"}) {
        SCOPED_TRACE(journal);
        fs::remove_all(data());
        SaveProgress(500, 7);
        ASSERT_EQ(StoreSql(store(), std::string("PRAGMA journal_mode=") + journal), "");
        const auto before = StoreRows(store());

        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open(store().c_str(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                       "UPDATE prefs SET value = value WHERE key = 'GameCoins'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        const RunResult locked = Run(Demo("20", data()));
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);

        EXPECT_EQ(locked.code, 1) << locked.out << locked.err;
        EXPECT_TRUE(Contains(locked.err, "is locked by another process")) << locked.err;
        EXPECT_TRUE(Contains(locked.err, "Playing without saving")) << locked.err;
        EXPECT_TRUE(Contains(locked.summary(), "progress NOT saved (the preference store is locked")) << locked.summary();
        EXPECT_EQ(StoreRows(store()), before);
    }

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(store().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                   "UPDATE prefs SET value = value WHERE key = 'GameCoins'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::thread release([&] {
        std::this_thread::sleep_for(500ms);
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    });
    const RunResult waited = Run(Demo("20", data()));
    release.join();
    EXPECT_EQ(waited.code, 0) << waited.err;
    EXPECT_TRUE(Contains(waited.summary(), "progress saved")) << waited.summary();
    engine::PreferenceStore after(store());
    EXPECT_GE(after.GetInt("GameCoins"), 500);
    EXPECT_GE(after.GetInt("Game_Kill_All"), 7);
}

TEST_F(GameRun, a_second_copy_on_one_data_folder_refuses_to_start_naming_the_folder) {
    SaveProgress(500, 7);
    GameProcess first({"--seconds", "600", "--speed", "10", "--seed", "1", "--script", DemoScript().string(),
                       "--data-dir", data().string()},
                      dir_.path);
    // The first copy holds the folder once it has opened its store.
    for (int i = 0; i < 2000 && !Contains(first.out(), "Initialization completed"); ++i) std::this_thread::sleep_for(5ms);
    const RunResult second = Run(Demo("5", data()));
    EXPECT_EQ(second.code, 3) << second.out << second.err;
    EXPECT_TRUE(Contains(second.err, "Another copy of the game is using the data folder \"" + data().string() + "\""))
        << second.err;
    EXPECT_TRUE(second.summary().empty()) << second.summary();
    EXPECT_FALSE(first.Ended()) << first.err();
    first.Kill();
    first.Wait();
    // The folder is free again once the first copy is gone, however it ended.
    const RunResult third = Run(Demo("5", data()));
    EXPECT_EQ(third.code, 0) << third.err;
}

// Unpaced runs with one seed and one script give the same summary and the same store, even with the
// machine busy (they run side by side with busy threads), from several starting stores: a fresh one,
// one a rich road left, and one a killed run left.
TEST_F(GameRun, a_seeded_scripted_run_repeats_exactly_from_any_starting_store) {
    const fs::path rich = dir_.path / "start-rich", killed = dir_.path / "start-killed";
    {
        engine::PreferenceStore seed(rich / "prefs.sqlite");
        seed.SetInt("GameCoins", 5000);
        ASSERT_TRUE(seed.Save());
    }
    const RunResult richRun = Run({"--seconds", "60", "--seed", "3", "--script",
                                   (fs::path(ANIMALGAME_SOURCE_DIR) / "scripts" / "rich.script").string(), "--data-dir",
                                   rich.string()});
    ASSERT_EQ(richRun.code, 0) << richRun.err;
    {
        GameProcess game({"--seconds", "100000", "--seed", "5", "--script", DemoScript().string(), "--data-dir",
                          killed.string()},
                         dir_.path);
        for (int i = 0; i < 400 && !fs::exists(killed / "prefs.sqlite"); ++i) std::this_thread::sleep_for(5ms);
        std::this_thread::sleep_for(300ms);
        game.Kill();
        game.Wait();
    }
    std::atomic<bool> busy{true};
    std::vector<std::thread> load;
    for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
        load.emplace_back([&] {
            volatile unsigned long x = 0;
            while (busy) x = x + 1;
        });
    const fs::path starts[] = {fs::path(), rich, killed};
    for (const fs::path& start : starts) {
        SCOPED_TRACE(start.empty() ? std::string("fresh store") : start.filename().string());
        std::vector<fs::path> dirs;
        std::vector<std::unique_ptr<GameProcess>> runs;
        for (int i = 0; i < 3; ++i) {
            dirs.push_back(dir_.path / ("data-" + (start.empty() ? std::string("fresh") : start.filename().string()) +
                                        std::to_string(i)));
            if (!start.empty()) {
                fs::create_directories(dirs.back());
                for (const char* f : {"prefs.sqlite", "prefs.sqlite-wal"})
                    if (fs::exists(start / f)) fs::copy_file(start / f, dirs.back() / f);
            }
            runs.push_back(std::make_unique<GameProcess>(Demo("40", dirs.back()), dir_.path));
        }
        std::vector<RunResult> results;
        for (auto& r : runs) {
            const int code = r->Wait();
            results.push_back({code, r->out(), r->err()});
        }
        for (const auto& r : results) {
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_TRUE(Contains(r.summary(), "progress saved")) << r.summary();
        }
        const auto rows = StoreRows(dirs[0] / "prefs.sqlite");
        EXPECT_FALSE(rows.empty());
        for (int i = 1; i < 3; ++i) {
            EXPECT_EQ(results[0].summary(), results[i].summary());
            EXPECT_EQ(rows, StoreRows(dirs[static_cast<std::size_t>(i)] / "prefs.sqlite"));
        }
    }
    busy = false;
    for (auto& t : load) t.join();
}

// Each bad option is refused before anything runs, naming the option; each bad script file names
// the file. None of them hangs or grows without bound (the runs have a time limit).
TEST_F(GameRun, bad_options_and_script_files_are_refused_naming_them) {
    const fs::path folder = dir_.path / "a-folder";
    fs::create_directories(folder);
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--seconds", "nan"}, "--seconds must be a number above 0"},
        {{"--seconds", "inf"}, "--seconds must be a number above 0"},
        {{"--seconds", "-3"}, "--seconds must be a number above 0"},
        {{"--speed", "1e-300"}, "--speed must be 0 (as fast as possible) or a number from 0.01"},
        {{"--speed", "nan"}, "--speed must be 0"},
        {{"--frames", "0"}, "--frames must be a whole decimal number of at least 1 and at most 1000000000, not '0'"},
        {{"--frames", "-5"}, "--frames must be a whole decimal number of at least 1"},
        {{"--frames", "abc"}, "--frames must be a whole decimal number of at least 1"},
        {{"--frames", "99999999999999999999"}, "not '99999999999999999999'"},
        {{"--frames", "1000000001"}, "--frames must be a whole decimal number of at least 1"},
        {{"--frames", "0x10"}, "not '0x10'"},
        {{"--frames", "1", "--frames", "2"}, "--frames: At Most 1 required but received 2"},
        {{"--seed", "-1"}, "--seed must be a whole decimal number from 0 to 4294967295, not '-1'"},
        {{"--seed", "4294967296"}, "--seed must be a whole decimal number"},
        {{"--seconds", "abc"}, "--seconds"},
        {{"--foo", "1"}, "--foo"},
        {{"--frames", "10", "extra"}, "The following argument was not expected: extra"},
        {{"--fullscreen", "--headless"}, "--fullscreen needs a window, not --headless"},
        {{"--frames", "10", "--script", folder.string()}, "Input script " + folder.string() + ": it is not a regular file"},
        {{"--frames", "10", "--script", "/dev/zero"}, "Input script /dev/zero: it is not a regular file"},
        {{"--frames", "10", "--script", (dir_.path / "none").string()}, "the file does not exist"},
    };
    for (const auto& c : cases) {
        auto args = c.args;
        args.insert(args.end(), {"--data-dir", data().string()});
        const RunResult r = RunGame(args, dir_.path, 20s);
        EXPECT_EQ(r.code, 2) << testing::PrintToString(c.args) << ": " << r.out << r.err;
        EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
    }
    EXPECT_FALSE(fs::exists(store()));

    // A script saved with a byte-order mark plays.
    std::ofstream(dir_.path / "bom.script") << "\xEF\xBB\xBFwait 0.5\nmove 0 1 1\n";
    const RunResult bom = Run({"--frames", "120", "--script", (dir_.path / "bom.script").string(), "--data-dir",
                               data().string()});
    EXPECT_EQ(bom.code, 0) << bom.err;
}

// Exit 3 is for another copy only: a data folder that cannot be made (a file stands in its way) or
// written ends the run with 1 and a summary line naming the folder.
TEST_F(GameRun, a_data_folder_that_cannot_be_used_exits_1_naming_it) {
    std::ofstream(dir_.path / "a-file") << "x";
    const fs::path blocked = dir_.path / "a-file" / "data";
    const RunResult r = Run({"--frames", "10", "--data-dir", blocked.string()});
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_TRUE(Contains(r.summary(), "progress NOT saved; FAILED: the data folder \"" + blocked.string() + "\""))
        << r.summary();
    if (::geteuid() != 0) {
        const fs::path readOnly = dir_.path / "read-only";
        fs::create_directories(readOnly);
        fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
        const RunResult ro = Run({"--frames", "10", "--data-dir", readOnly.string()});
        fs::permissions(readOnly, fs::perms::owner_all);
        EXPECT_EQ(ro.code, 1) << ro.out << ro.err;
        EXPECT_TRUE(Contains(ro.summary(), "FAILED: the data folder \"" + readOnly.string() + "\"")) << ro.summary();
    }
}

// A store the game may read but not write (made immutable, as root may write any file) is no damaged
// store: the run plays from it, says why it could not save, exits 1, leaves nothing beside it, and
// the next start plays from it.
TEST_F(GameRun, a_store_that_cannot_be_written_is_kept_and_the_next_start_plays_from_it) {
    SaveProgress(202, 1);
    const auto rows = StoreRows(store());
    const bool root = ::geteuid() == 0;
    const std::string lock = "chattr +i '" + store().string() + "' 2>/dev/null", unlock = "chattr -i '" + store().string() + "'";
    if (root && std::system(lock.c_str()) != 0) GTEST_SKIP() << "this file system cannot make a file immutable";
    if (!root) fs::permissions(store(), fs::perms::owner_read);
    std::vector<std::string> before;
    for (const auto& e : fs::directory_iterator(data())) before.push_back(e.path().filename().string());
    const RunResult r = Run(Demo("20", data()));
    if (root) std::system(unlock.c_str());
    else fs::permissions(store(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_TRUE(Contains(r.summary(), "progress NOT saved (the preference store cannot be written (the file is read-only, SQLITE_READONLY)"))
        << r.summary();
    EXPECT_EQ(StoreRows(store()), rows);
    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(data())) {
        const std::string name = e.path().filename().string();
        if (name != "analytics.jsonl" && name != "animalgame.lock") after.push_back(name);
    }
    std::erase_if(before, [](const std::string& n) { return n == "analytics.jsonl" || n == "animalgame.lock"; });
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);

    const RunResult next = Run(Demo("5", data()));
    EXPECT_EQ(next.code, 0) << next.err;
    EXPECT_TRUE(Contains(next.summary(), "progress saved")) << next.summary();
    engine::PreferenceStore reread(store());
    EXPECT_GE(reread.GetInt("GameCoins"), 202);
    EXPECT_GE(reread.GetInt("Game_Kill_All"), 1);
}

// Content the run cannot use: without its Resources folder (missing, or a file) nothing can be played,
// which is exit 1 naming the folder; bad values in app.json are each an error naming the file and the
// value, and the run goes on with the defaults.
TEST_F(GameRun, bad_content_is_named_and_a_folder_without_resources_exits_1) {
    const fs::path content = dir_.path / "content";
    fs::copy(ContentDir(), content, fs::copy_options::recursive);
    const fs::path resources = content / "Resources", config = content / "config" / "app.json";
    std::string original;
    {
        std::ifstream in(config);
        original.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = original;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        std::ofstream(config) << text;
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        int code;
        std::vector<std::string> errors;
    };
    const std::string file = "Configuration file '" + config.string() + "': ";
    const Case cases[] = {
        {"no Resources folder", [&] { fs::rename(resources, content / "Resources.away"); }, 1,
         {"Cannot play: the content folder \"" + content.string() + "\" has no folder \"" + resources.string() + "\""}},
        {"Resources is a file",
         [&] {
             fs::rename(resources, content / "Resources.away");
             std::ofstream(resources) << "x";
         },
         1, {"(it is a file)"}},
        {"ads written as a list", [&] { replaced("\"ads\": {", "\"ads\": [], \"unused\": {"); }, 0,
         {file + "/ads/prime/tag cannot be read: /ads is a list, not an object; using \"\""}},
        {"watchSeconds as text", [&] { replaced("\"watchSeconds\": 2.0", "\"watchSeconds\": \"2\""); }, 0,
         {file + "/ads/prime/simulation/watchSeconds is \"2\", not a finite number; using 2"}},
        {"serverUrl as a number", [&] { replaced("\"serverUrl\": \"\"", "\"serverUrl\": 5"); }, 0,
         {file + "/ads/house/serverUrl is 5, not text; using \"\""}},
        {"negative timeout", [&] { replaced("\"requestTimeoutSeconds\": 10", "\"requestTimeoutSeconds\": -1"); }, 0,
         {file + "/ads/house/requestTimeoutSeconds is -1, not above 0 and at most 600; using 10"}},
        {"timeout beyond a float", [&] { replaced("\"requestTimeoutSeconds\": 10", "\"requestTimeoutSeconds\": 1e300"); }, 0,
         {file + "/ads/house/requestTimeoutSeconds is 1e+300, not a finite number; using 10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const RunResult r = Run({"--frames", "60", "--content-dir", content.string(), "--data-dir", data().string()});
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        for (const std::string& e : c.errors) EXPECT_TRUE(Contains(r.err, e)) << e << "\n" << r.err;
        EXPECT_FALSE(Contains(r.err, "terminate")) << r.err;
        if (c.code == 1) EXPECT_TRUE(Contains(r.summary(), "FAILED: the content folder")) << r.summary();
        // Put back for the next case.
        if (fs::is_regular_file(resources)) fs::remove(resources);
        if (fs::exists(content / "Resources.away")) fs::rename(content / "Resources.away", resources);
        std::ofstream(config) << original;
    }
}

// A content folder whose configuration is a directory, a store that cannot be opened, or a data asset
// the scene cannot use: the run never ends in a silent "progress saved" with exit code 0.
TEST_F(GameRun, a_run_that_could_not_do_its_job_says_so_and_exits_non_zero) {
    const fs::path content = dir_.path / "content";
    fs::copy(ContentDir(), content, fs::copy_options::recursive);
    fs::remove(content / "config" / "app.json");
    fs::create_directories(content / "config" / "app.json");
    const RunResult config = Run({"--frames", "60", "--content-dir", content.string(), "--data-dir", data().string()});
    EXPECT_EQ(config.code, 1) << config.err;
    EXPECT_TRUE(Contains(config.err, "app.json' could not be read: it is not a regular file")) << config.err;
    EXPECT_TRUE(Contains(config.summary(), "FAILED: configuration file")) << config.summary();

    // The store's file is a link into a folder that does not exist: nothing can be saved.
    const fs::path broken = dir_.path / "broken";
    fs::create_directories(broken);
    fs::create_symlink(dir_.path / "missing" / "prefs.sqlite", broken / "prefs.sqlite");
    const RunResult unopened = Run({"--frames", "1", "--data-dir", broken.string()});
    EXPECT_EQ(unopened.code, 1) << unopened.out << unopened.err;
    EXPECT_TRUE(Contains(unopened.err, "Playing without saving")) << unopened.err;
    EXPECT_TRUE(Contains(unopened.summary(), "progress NOT saved")) << unopened.summary();

    // A data asset whose "type" is not a string: either the scene skips it with an error naming the
    // file, or the run reports the scene that failed to build; never a quiet success.
    const fs::path good = dir_.path / "content-asset";
    fs::copy(ContentDir(), good, fs::copy_options::recursive);
    std::ofstream(good / "Resources" / "Variables" / "DefaultAttack.json") << R"({"type": 5, "value": 10})";
    const RunResult asset = Run({"--frames", "300", "--content-dir", good.string(), "--data-dir",
                                 (dir_.path / "asset-data").string()});
    if (Contains(asset.err, "building the scene")) {
        EXPECT_EQ(asset.code, 1) << asset.err;
        EXPECT_TRUE(Contains(asset.summary(), "FAILED: scene")) << asset.summary();
    } else {
        EXPECT_EQ(asset.code, 0) << asset.err;
        EXPECT_TRUE(Contains(asset.err, "DefaultAttack.json")) << asset.err;
    }
}

}  // namespace
}  // namespace reliability
