/*
 * Exercises the preference store through real SQLite files in a throwaway folder: values are set,
 * saved, and read back by a second store opened on the same path, so what is checked is the disk
 * and not the first store's memory. The fixture collects logged errors and warnings from before
 * the first store is made, because several checks count the lines a constructor logs while
 * loading. Damage, foreign rows, triggers and locks are put in place through separate SQLite
 * connections. Stores are mostly closed by inner blocks before the file's bytes are read or
 * changed, since a write-ahead log is folded into the main file when the last connection closes.
 */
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
#include <map>
#include <random>
#include <thread>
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
    // The random suffix keeps test processes running at the same time out of each other's folders.
    // The sink goes in before a test body can build a store, so lines logged by constructors are
    // caught too.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("prefs-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        file_ = dir_ / "prefs.sqlite";
        token_ = Log::AddSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors_.emplace_back(line);
            if (level == LogLevel::Warning) warnings_.emplace_back(line);
        });
    }
    // The sink goes first: its lambda holds this fixture's pointer and must not be called once the
    // fixture is gone.
    void TearDown() override {
        Log::RemoveSink(token_);
        fs::remove_all(dir_);
    }

    // A file that cannot be opened reads as an empty string, the same as an empty file. Binary
    // mode matters because the results are compared byte for byte.
    static std::string ReadBytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void WriteBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    // Runs SQL on the store file through a connection of the test's own.
    void Sql(const std::string& sql) {
        // This connection has no busy timeout, so the statement fails at once if a store still
        // holds a conflicting lock on the file. A failed ASSERT here leaves only this helper, not
        // the calling test.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        // The message stays null on success, and sqlite3_free accepts null.
        sqlite3_free(message);
        sqlite3_close(db);
    }
    // Finds files by the name prefix the store gives to what it sets aside. Directory order is
    // unspecified, so callers may rely on the count and contents but not on the order.
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().starts_with("prefs.sqlite.corrupt-")) out.push_back(e.path());
        return out;
    }

    fs::path dir_, file_;
    int token_ = 0;
    // Both lists grow across every store a test opens. A test that counts lines for one step has
    // to clear the list before that step.
    std::vector<std::string> errors_, warnings_;
};

// Wraps SQLite's default file layer to see which files hold writes not yet synced: what a power cut
// at that moment could lose.
class SyncTracker {
public:
    // Copies the default file layer, swaps in its own open function and registers the copy as the
    // new default. Only connections opened after this point are tracked, so the tracker has to
    // exist before the store under test.
    SyncTracker() {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "sync-tracker";
        // SQLite allocates this many bytes for each open file. The block holds the wrapper first
        // and the real layer's own file object right behind it, which is where Open places it with
        // t + 1.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.xOpen = &Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Puts the former layer back as the default. Connections opened through the tracker must be
    // closed by then, as their calls still run through its method table.
    ~SyncTracker() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
    }
    // Files with writes since their last sync.
    static std::vector<std::string> Unsynced() {
        std::vector<std::string> out;
        for (auto& [name, pending] : pending_)
            if (pending) out.push_back(name);
        return out;
    }

private:
    // The base member has to come first: SQLite passes back a pointer to it, and the casts in Real
    // and Open treat that pointer as the whole File.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        const char* name;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        auto* t = reinterpret_cast<File*>(f);
        t->real = reinterpret_cast<sqlite3_file*>(t + 1);
        // SQLite keeps a database or log file's name valid until the file is closed, so the
        // pointer can be stored. It is null for unnamed temporary files, which the write and sync
        // hooks therefore leave out of the map.
        t->name = name;
        const int rc = base_->xOpen(base_, name, t->real, flags, outFlags);
        if (rc != SQLITE_OK || !t->real->pMethods) {
            // A null method table tells SQLite that there is nothing open to close.
            t->base.pMethods = nullptr;
            return rc;
        }
        // Copying the real table keeps its version number, which tells SQLite which of the later
        // methods exist. The entries below are then replaced, because the real functions expect
        // their own file object and not the wrapper. One table serves all files, since each
        // forwarder looks up the real methods through its own file.
        methods_ = *t->real->pMethods;
        methods_.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
        methods_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return Real(f)->pMethods->xRead(Real(f), p, n, at); };
        methods_.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
            // Marked before the write is forwarded, so a write that fails or stops halfway counts
            // as unsynced too.
            if (auto* name = reinterpret_cast<File*>(f)->name) pending_[name] = true;
            return Real(f)->pMethods->xWrite(Real(f), p, n, at);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            // A changed length can be lost in a power cut just as written bytes can, so it needs a
            // sync as well.
            if (auto* name = reinterpret_cast<File*>(f)->name) pending_[name] = true;
            return Real(f)->pMethods->xTruncate(Real(f), size);
        };
        methods_.xSync = [](sqlite3_file* f, int flags) {
            const int rc = Real(f)->pMethods->xSync(Real(f), flags);
            // Only a successful sync clears the mark; after a failed one the file still counts as
            // at risk.
            if (auto* name = reinterpret_cast<File*>(f)->name; name && rc == SQLITE_OK) pending_[name] = false;
            return rc;
        };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); };
        methods_.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
        methods_.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); };
        methods_.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
        methods_.xShmMap = [](sqlite3_file* f, int pg, int sz, int extend, void volatile** p) { return Real(f)->pMethods->xShmMap(Real(f), pg, sz, extend, p); };
        methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); };
        methods_.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
        methods_.xShmUnmap = [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); };
        methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), at, n, p); };
        methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), at, p); };
        t->base.pMethods = &methods_;
        return rc;
    }
    // The state is static because SQLite calls plain function pointers, which cannot carry a
    // tracker object. Hence only one tracker can be in use at a time.
    static inline sqlite3_vfs* base_ = nullptr;
    static inline sqlite3_vfs vfs_{};
    static inline sqlite3_io_methods methods_{};
    // Keyed by file name, so the database and its log are tracked separately; true means written
    // or truncated since the last successful sync.
    static inline std::map<std::string, bool> pending_;
};

TEST_F(PreferenceStoreTest, saved_values_survive_reopening_exactly) {
    // Values that a detour through decimal text or a careless comparison would spoil: 0.1f has no
    // exact binary form, -0.0f equals 0.0f, and 1e-45f rounds to the smallest denormal.
    const float floats[] = {0.1f,
                            1.005f,
                            -0.0f,
                            1e-45f,
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::denorm_min()};
    // The explicit length carries the text past its zero byte: 6 bytes for the two Chinese
    // characters, 6 for " with ", 1 for the zero and 7 for " inside" make 20. Without it the
    // string would end at the zero.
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
        // The default 7.0f is none of the saved values, so a lost key cannot pass for a stored
        // one.
        const float back = store.GetFloat(FloatKey(i), 7.0f);
        // Compares bits, because == would accept 0.0f in place of -0.0f.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(floats[i])) << i;
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PreferenceStoreTest, reading_another_type_gives_the_default) {
    {
        PreferenceStore store(file_);
        store.SetInt("Level", 5);
        store.SetFloat("Exp", 1.5f);
        store.SetString("Skin", "red");
        // The same key is set with two types before the save. The later one replaces the earlier,
        // so after reopening the float read gives its default and the string read gives the text.
        store.SetFloat("Changed", 2.0f);
        store.SetString("Changed", "now text");
        EXPECT_EQ(store.GetInt("Missing", 4), 4);
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore store(file_);
    // Even an int that would fit a float exactly is not converted: 5 is stored, yet -1.0f comes
    // back.
    EXPECT_EQ(store.GetFloat("Level", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("Level", "d"), "d");
    EXPECT_EQ(store.GetInt("Exp", -1), -1);
    EXPECT_EQ(store.GetInt("Skin", -1), -1);
    EXPECT_EQ(store.GetFloat("Changed", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("Changed"), "now text");
    EXPECT_TRUE(store.HasKey("Level"));
    EXPECT_FALSE(store.HasKey("Missing"));
}

TEST_F(PreferenceStoreTest, deletions_persist_and_unsaved_changes_do_not) {
    {
        PreferenceStore store(file_);
        for (const char* key : {"a", "b", "c"}) store.SetInt(key, 1);
        ASSERT_TRUE(store.Save());
        store.DeleteKey("a");
        // Deleting a key that never existed is harmless and does not make the next save fail.
        store.DeleteKey("never-there");
        ASSERT_TRUE(store.Save());
        // These three changes are dropped with the store, which does not save when it is
        // destroyed. The next block must therefore see b as 1, c present and no "unsaved".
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
        // Set after DeleteAll and before the save, so the save has to remove the old rows without
        // losing this new one.
        store.SetInt("d", 4);
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore store(file_);
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_EQ(store.GetInt("d"), 4);
}

// Keys changed and then deleted before the save (one of them set again after): the save writes the
// changes that are left and none of the deleted ones.
TEST_F(PreferenceStoreTest, a_key_deleted_after_its_change_is_not_written_by_the_save) {
    {
        PreferenceStore store(file_);
        for (const char* key : {"a", "b", "c", "d"}) store.SetInt(key, 1);
        store.DeleteKey("b");
        store.DeleteKey("d");
        store.SetInt("e", 5);
        store.SetString("d", "back");
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.dirty());
    }
    PreferenceStore store(file_);
    // Rows lists key, type letter and value joined by bars. Here b is gone although it was set,
    // and d carries its later string and not the int 1.
    EXPECT_EQ(store.Rows(), (std::vector<std::string>{"a|i|1", "c|i|1", "d|s|back", "e|i|5"}));
}

// Writing a key's own value again leaves the store clean, so a save after it writes nothing; a float's
// sign still counts as a change.
TEST_F(PreferenceStoreTest, setting_a_key_to_the_value_it_holds_is_no_change) {
    PreferenceStore store(file_);
    store.SetInt("Coins", 10);
    store.SetFloat("Zero", -0.0f);
    store.SetString("Name", "fox");
    ASSERT_TRUE(store.Save());
    store.SetInt("Coins", 10);
    store.SetString("Name", "fox");
    store.SetFloat("Zero", -0.0f);
    EXPECT_FALSE(store.dirty());
    // The two zeros compare equal with ==, so the store can only see this change by looking at the
    // sign or the bits.
    store.SetFloat("Zero", 0.0f);
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.Save());
    store.SetFloat("Coins", 10.0f);  // another type is a change
    EXPECT_TRUE(store.dirty());
}

TEST_F(PreferenceStoreTest, a_missing_folder_is_created_on_save) {
    PreferenceStore store(dir_ / "a" / "b" / "prefs.sqlite");
    // Building a store on a missing path leaves the disk untouched; the folders appear with the
    // save.
    EXPECT_FALSE(fs::exists(dir_ / "a"));
    store.SetInt("x", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(dir_ / "a" / "b" / "prefs.sqlite").GetInt("x"), 1);
}

// Each kind of damage: the file is kept byte for byte under a new name, the store starts empty
// with a logged error, and saving makes a fresh, working file.
TEST_F(PreferenceStoreTest, an_unreadable_file_is_moved_aside_and_the_store_starts_fresh) {
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 gen(1);
    std::string noise(8192, '\0');
    for (char& c : noise) c = static_cast<char>(gen());

    // Each entry leaves one kind of bad file at file_. Two are sound SQLite databases whose tables
    // do not fit the store, so being readable by SQLite is not enough to be accepted.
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
             // Read only after the inner block has closed the store, so that the rows are in the
             // main file and not still in its log.
             std::string bytes = ReadBytes(file_);
             // The file must exceed 12288 bytes so that the bytes replaced next, 4096 up to 6096,
             // fall inside its content. The file header at the start stays intact, so the damage
             // shows only when that region is read.
             ASSERT_GT(bytes.size(), 3 * 4096u);
             bytes.replace(4096, 2000, noise.substr(0, 2000));
             WriteBytes(file_, bytes);
         }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Clears away the previous round's files, so that exactly one file set aside can be
        // expected below.
        for (const auto& p : MovedAside()) fs::remove(p);
        fs::remove(file_);
        kind.damage();
        const std::string original = ReadBytes(file_);
        errors_.clear();
        {
            PreferenceStore store(file_);
            // The error is already logged by the constructor, before any key is asked for.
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

TEST_F(PreferenceStoreTest, a_second_bad_file_does_not_replace_the_first_moved_aside) {
    WriteBytes(file_, "first garbage");
    { PreferenceStore store(file_); }
    WriteBytes(file_, "second garbage");
    { PreferenceStore store(file_); }
    auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents{ReadBytes(aside[0]), ReadBytes(aside[1])};
    // Neither directory order nor the new names are relied on to tell which file was first, so the
    // contents are compared sorted.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
}

TEST_F(PreferenceStoreTest, an_empty_file_is_an_empty_store_not_damage) {
    // SQLite itself takes a file of zero bytes for a new, empty database.
    WriteBytes(file_, "");
    PreferenceStore store(file_);
    EXPECT_TRUE(errors_.empty());
    store.SetInt("x", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(PreferenceStore(file_).GetInt("x"), 1);
}

TEST_F(PreferenceStoreTest, a_failed_save_rolls_back_and_the_next_save_retries) {
    {
        PreferenceStore store(file_);
        store.SetInt("old", 1);
        ASSERT_TRUE(store.Save());
    }
    // RAISE(ABORT) undoes only the failing insert and leaves the surrounding transaction open.
    // Rows written before it in the same save disappear only if the store rolls back, which is
    // what the checks on "a" and "old" show.
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'poison' BEGIN SELECT RAISE(ABORT, 'boom'); END");
    PreferenceStore store(file_);
    store.SetInt("a", 2);
    store.SetInt("old", 5);
    store.SetInt("poison", 3);
    EXPECT_FALSE(store.Save());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "Failed to write key \"poison\": boom");
    {
        // A second store reads what is committed while the first is still open with its pending
        // changes.
        PreferenceStore onDisk(file_);
        EXPECT_FALSE(onDisk.HasKey("a"));
        EXPECT_EQ(onDisk.GetInt("old"), 1);
    }
    // The failed save keeps the values in memory, and keeps them marked as unsaved, since the
    // retry below writes all three without their being set again.
    EXPECT_EQ(store.GetInt("a"), 2);

    // Changing the schema needs the write lock, so this also fails if the failed save left its
    // transaction open.
    Sql("DROP TRIGGER refuse");
    EXPECT_TRUE(store.Save());
    PreferenceStore onDisk(file_);
    EXPECT_EQ(onDisk.GetInt("a"), 2);
    EXPECT_EQ(onDisk.GetInt("old"), 5);
    EXPECT_EQ(onDisk.GetInt("poison"), 3);
}

TEST_F(PreferenceStoreTest, saving_where_no_file_can_be_made_fails_and_keeps_the_values) {
    // A plain file stands where the store needs a folder, so neither the folder nor the database
    // can be created.
    WriteBytes(dir_ / "not-a-folder", "x");
    PreferenceStore store(dir_ / "not-a-folder" / "prefs.sqlite");
    store.SetInt("x", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_EQ(store.GetInt("x"), 1);
    EXPECT_EQ(ReadBytes(dir_ / "not-a-folder"), "x");
}

// A power cut right after Save returns loses nothing: every byte of the commit was synced. The store
// keeps a write-ahead log (one sync per save) in the file itself.
TEST_F(PreferenceStoreTest, a_completed_save_is_synced_to_disk_before_save_returns) {
    SyncTracker tracker;
    {
        PreferenceStore store(file_);
        for (int round = 0; round < 3; ++round) {
            // Coins differs in each round, so each save has something to write. Name is new only
            // in the first round, where its 5000 bytes make the commit larger than one 4096-byte
            // page.
            store.SetInt("Coins", round);
            store.SetString("Name", std::string(5000, 'n'));
            ASSERT_TRUE(store.Save());
            // Checked while the store is still open, because closing it could sync the files and
            // hide a save that returned too early.
            EXPECT_EQ(SyncTracker::Unsynced(), std::vector<std::string>{}) << round;
        }
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // Asked through a fresh connection after the store has closed: write-ahead mode is recorded in
    // the database file, while other journal modes are not and would read as the default.
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// Rows an older or newer game, or a hand edit, left behind: each reads as the default with a warning
// that names the key and what is wrong, and stays byte for byte on disk through saves of other keys
// until the game writes (or deletes) that key.
TEST_F(PreferenceStoreTest, entries_the_store_cannot_hold_stay_on_disk_until_their_key_is_written) {
    { PreferenceStore create(file_); create.SetInt("Other", 1); ASSERT_TRUE(create.Save()); }
    // The row text is pasted into the INSERT as the type and value columns. The int case,
    // 99999999999, fits SQLite's 64-bit integer but not an int, whose largest value is 2147483647.
    const struct {
        const char* key;
        const char* row;  // type, value
        const char* what;
    } cases[] = {
        {"GameCoins", "0, 99999999999", "its int 99999999999 is beyond the int range"},
        {"Game_Kill_All", "0, 'seven'", "it is stored as an int but holds text"},
        {"Music", "1, x'00ff'", "it is stored as a float but holds a blob"},
        {"UserName", "2, 12", "it is stored as a string but holds an integer"},
        {"Future", "7, 'new kind'", "its type code 7 is unknown"},
        {"Weird", "'abc', 1", "its type code is text, not an integer"},
    };
    for (const auto& c : cases)
        Sql(std::string("INSERT INTO prefs (key, type, value) VALUES ('") + c.key + "', " + c.row + ")");
    // A blob literal as the key: it has no text name to report, so it gets a warning of its own.
    Sql("INSERT INTO prefs (key, type, value) VALUES (x'6b6579', 0, 1)");
    const auto oddRows = [&] {
        std::vector<std::string> rows;
        sqlite3* db = nullptr;
        sqlite3_open(file_.c_str(), &db);
        sqlite3_stmt* s = nullptr;
        // quote() writes each storage class differently, such as 'seven' for text, X'00FF' for a
        // blob and a bare number for an integer, so a row converted on the way would look
        // different.
        sqlite3_prepare_v2(db, "SELECT quote(key) || quote(type) || quote(value) FROM prefs WHERE key <> 'Other' ORDER BY 1",
                           -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        sqlite3_close(db);
        return rows;
    };
    const auto before = oddRows();
    ASSERT_EQ(before.size(), std::size(cases) + 1);
    {
        PreferenceStore store(file_);
        // Six named cases and the blob key make seven warnings, expected in the order of insertion
        // with the blob last.
        ASSERT_EQ(warnings_.size(), std::size(cases) + 1);
        for (size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_NE(warnings_[i].find(std::string("preference \"") + cases[i].key +
                                        "\" is kept as it is on disk and reads as its default: " + cases[i].what),
                      std::string::npos)
                << warnings_[i];
            // The key counts as present although its value cannot be used, so HasKey does not
            // promise that a getter returns something other than the default.
            EXPECT_TRUE(store.HasKey(cases[i].key));
        }
        EXPECT_NE(warnings_.back().find("an entry whose key is a blob, not text, is kept on disk and ignored"),
                  std::string::npos);
        EXPECT_EQ(store.GetInt("GameCoins", 200), 200);
        EXPECT_EQ(store.GetInt("Game_Kill_All", 3), 3);
        EXPECT_EQ(store.GetString("UserName", "d"), "d");
        store.SetInt("Other", 2);
        store.SetInt("New", 3);
        ASSERT_TRUE(store.Save());
    }
    // The query leaves out only "Other", so the count goes from 7 to 8 with "New", and a save that
    // dropped an odd row would show here.
    EXPECT_EQ(oddRows().size(), before.size() + 1);  // "New" joined them
    {
        PreferenceStore store(file_);
        EXPECT_EQ(store.GetInt("Other"), 2);
        // Setting or deleting one of these keys ends its protection: the save then replaces or
        // removes the row on disk, while untouched ones such as Game_Kill_All stay.
        store.SetInt("GameCoins", 250);
        store.DeleteKey("Future");
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore store(file_);
    EXPECT_EQ(store.GetInt("GameCoins"), 250);
    EXPECT_FALSE(store.HasKey("Future"));
    EXPECT_TRUE(store.HasKey("Game_Kill_All"));
    EXPECT_TRUE(errors_.empty());
}

// A NaN or infinite experience would never clear or would level the animal to the top in one kill.
TEST_F(PreferenceStoreTest, a_stored_non_finite_float_reads_as_the_default_with_an_error_naming_the_key) {
    { PreferenceStore create(file_); create.SetInt("Other", 1); ASSERT_TRUE(create.Save()); }
    // SQLite stores NaN as NULL, and the literal 9e999 overflows a double to infinity. 1e300 is a
    // finite double but lies far above the largest float, about 3.4e38.
    const struct {
        const char* key;
        const char* value;
        const char* what;
    } cases[] = {
        {"Nan", "NULL", "its float is not a number (stored as NULL)"},
        {"Inf", "9e999", "its float is +infinity"},
        {"NegInf", "-9e999", "its float is -infinity"},
        {"Huge", "1e300", "its float 1E+300 is beyond the float range"},
    };
    for (const auto& c : cases)
        Sql(std::string("INSERT INTO prefs (key, type, value) VALUES ('") + c.key + "', 1, " + c.value + ")");
    PreferenceStore store(file_);
    ASSERT_EQ(errors_.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NE(errors_[i].find(std::string("preference \"") + cases[i].key + "\" reads as its default: " + cases[i].what),
                  std::string::npos)
            << errors_[i];
        EXPECT_EQ(store.GetFloat(cases[i].key, 1.0f), 1.0f);
    }
    // Drops the four load errors, so that the count of 2 below covers just the two refused sets.
    errors_.clear();
    store.SetFloat("Exp", 5.0f);
    // A non-finite value is refused with an error and the key keeps its former 5.0f.
    store.SetFloat("Exp", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("Exp", -std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.GetFloat("Exp"), 5.0f);
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_NE(errors_[0].find("preference \"Exp\""), std::string::npos) << errors_[0];
    // An ordinary value set over a bad row replaces it at the next save.
    store.SetFloat("Inf", 2.5f);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(file_).GetFloat("Inf"), 2.5f);
}

// Another process holds the file past the wait: the store reads nothing, never writes, and says why.
// Released within the wait, it is read and saved as usual.
TEST_F(PreferenceStoreTest, a_locked_store_is_waited_for_and_never_written_over) {
    {
        PreferenceStore create(file_);
        create.SetInt("GameCoins", 500);
        ASSERT_TRUE(create.Save());
    }
    const std::string before = ReadBytes(file_);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &holder), SQLITE_OK);
    // In write-ahead mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking mode
    // shuts readers out too, and the UPDATE makes the transaction a real write without changing
    // any value.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = value",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        PreferenceStore store(file_, 100);
        EXPECT_FALSE(store.usable());
        EXPECT_TRUE(store.locked());
        // The file holds 500, but this store could not read it and so answers with the caller's
        // default.
        EXPECT_EQ(store.GetInt("GameCoins", 200), 200);
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find("is locked by another process"), std::string::npos) << errors_[0];
        EXPECT_FALSE(store.Open());
        EXPECT_FALSE(store.Save());
        store.SetInt("GameCoins", 204);
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        // The store must refuse to save after the rollback as well: 204 would replace the stored
        // 500, which this store never saw.
        EXPECT_FALSE(store.Save());
        EXPECT_TRUE(MovedAside().empty());
    }
    EXPECT_EQ(ReadBytes(file_), before);
    std::thread release([&] {
        // The 300 ms lie between the two waits given to the stores: longer than the first store's
        // 100, well inside this one's 5000.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_close(holder);
    });
    // Takes the lock again on the same connection. Closing a connection rolls back its open
    // transaction, so the thread's sqlite3_close frees the file with its values unchanged.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; UPDATE prefs SET value = value", nullptr, nullptr, nullptr), SQLITE_OK);
    // (the holder's transaction ends with its connection, inside the store's wait)
    PreferenceStore store(file_, 5000);
    // Joined before the checks, since a std::thread destroyed while still joinable terminates the
    // process.
    release.join();
    EXPECT_TRUE(store.usable());
    EXPECT_EQ(store.GetInt("GameCoins"), 500);
}

}  // namespace
}  // namespace engine
