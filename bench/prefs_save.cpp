// The preference save side by side with raw SQLite: each iteration changes 1,000 keys (ints, floats and
// strings) and writes them in one transaction. The raw side is one transaction with one prepared
// statement, in the store's own journal mode and synchronous setting (and once in SQLite's defaults).
// After the timed runs both sides write the same rounds into fresh files, which must hold the same rows;
// the program prints the ratios and fails when the rows differ.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/util/PreferenceStore.h"

namespace {
namespace fs = std::filesystem;
// Both writers, the item counts and the final row check share this number. Over indices 0 to 999,
// i % 3 gives 334 ints, 333 floats and 333 strings.
constexpr int kKeys = 1000;

// The random suffix keeps runs from sharing a directory, so a save starts without rows from an
// earlier run. The caller removes the directory when done.
fs::path FreshDir(const char* what) {
    const fs::path dir = fs::temp_directory_path() / (std::string("prefs-bench-") + what + "-" +
                                                      std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    return dir;
}

std::string KeyName(int i) { return "Key_" + std::to_string(i); }
// Every round moves the value by 0.5, so a key's float differs from the one saved the round
// before: index 4 gives 4.5 in round 1 and 5.0 in round 2.
float FloatValue(int round, int i) { return static_cast<float>(round) * 0.5f + static_cast<float>(i); }
std::string TextValue(int round) { return "value " + std::to_string(round); }

// Sets the values in the store without saving; the caller follows with Save(). The key names, the
// i % 3 split and the values must match RawWriter::Round, or the row comparison at the end fails.
void StoreRound(engine::PreferenceStore& store, int round) {
    for (int i = 0; i < kKeys; ++i) {
        const std::string key = KeyName(i);
        switch (i % 3) {
            case 0: store.SetInt(key, round + i); break;
            case 1: store.SetFloat(key, FloatValue(round, i)); break;
            default: store.SetString(key, TextValue(round)); break;
        }
    }
}

// The same rows as the store writes (its file format: key, type code, value), straight through SQLite.
class RawWriter {
public:
    RawWriter(const fs::path& file, bool storeSettings) {
        sqlite3_open(file.c_str(), &db_);
        if (storeSettings) {
            // The journal mode is stored in the database file, while synchronous belongs to this
            // connection and has to be set on each open.
            sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        }
        sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                     nullptr, nullptr, nullptr);
        // Preparing needs the table to exist, so this follows the CREATE TABLE. The statement is
        // compiled once and reused for every row of every round.
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1, &upsert_,
                           nullptr);
    }
    // The statement goes first: sqlite3_close refuses with SQLITE_BUSY while a prepared statement
    // is still alive, and the file would stay open.
    ~RawWriter() {
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }
    bool Round(int round) {
        // IMMEDIATE takes the write lock here rather than at the first insert, so a lock conflict
        // shows up before any row is written.
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        for (int i = 0; i < kKeys; ++i) {
            const std::string key = KeyName(i);
            const std::string text = TextValue(round);
            // A statement that has been stepped must be reset before it accepts new bindings; on
            // the very first row this changes nothing.
            sqlite3_reset(upsert_);
            // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so key and text must
            // live until the step below. Both are declared in the loop body for that reason, and
            // all three parameters are bound again before the next step.
            sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert_, 2, i % 3);
            switch (i % 3) {
                case 0: sqlite3_bind_int(upsert_, 3, round + i); break;
                // The sum is computed as a float, as in StoreRound, and only then widened, so both
                // sides start from the same rounded number.
                case 1: sqlite3_bind_double(upsert_, 3, static_cast<double>(FloatValue(round, i))); break;
                default: sqlite3_bind_text(upsert_, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
            if (sqlite3_step(upsert_) != SQLITE_DONE) return false;
        }
        return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

void BM_PreferenceStoreSave1000ChangedKeys(benchmark::State& state) {
    const fs::path dir = FreshDir("store");
    {
        // The inner block destroys the store before the directory holding its file is removed.
        engine::PreferenceStore store(dir / "prefs.sqlite");
        int round = 0;
        for (auto _ : state) {
            // The round rises with each iteration, so no key keeps its previous value and each
            // save has 1,000 changes to write. The setter calls are timed along with Save().
            StoreRound(store, ++round);
            if (!store.Save()) state.SkipWithError("Save failed");
        }
        state.SetItemsProcessed(state.iterations() * kKeys);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_PreferenceStoreSave1000ChangedKeys)->Unit(benchmark::kMillisecond);

// Mirrors the store benchmark step for step, so the two times can be divided; storeSettings alone
// separates the two raw variants.
void RawSave(benchmark::State& state, bool storeSettings) {
    const fs::path dir = FreshDir("raw");
    {
        RawWriter raw(dir / "prefs.sqlite", storeSettings);
        int round = 0;
        for (auto _ : state) {
            if (!raw.Round(++round)) state.SkipWithError("raw transaction failed");
        }
        state.SetItemsProcessed(state.iterations() * kKeys);
    }
    fs::remove_all(dir);
}
void BM_RawSqliteSave1000KeysStoreSettings(benchmark::State& state) { RawSave(state, true); }
void BM_RawSqliteSave1000KeysSqliteDefaults(benchmark::State& state) { RawSave(state, false); }
BENCHMARK(BM_RawSqliteSave1000KeysStoreSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteSave1000KeysSqliteDefaults)->Unit(benchmark::kMillisecond);

using Rows = std::map<std::string, std::tuple<int, std::string>>;
// quote() turns a value into its SQL literal, so the storage class is compared too: integer 5
// reads as 5, real 5 as 5.0 and text in single quotes. If the statement can't be prepared, the map
// comes back empty.
Rows ReadRows(const fs::path& file) {
    Rows rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, type, quote(value) FROM prefs", -1, &s, nullptr);
    while (s && sqlite3_step(s) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = {
            sqlite3_column_int(s, 1), reinterpret_cast<const char*>(sqlite3_column_text(s, 2))};
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

// Both sides write the same three rounds into fresh files; true when the rows agree.
bool SameRows() {
    const fs::path dir = FreshDir("check");
    {
        // Both writers close at the end of this block, before their files are read back.
        engine::PreferenceStore store(dir / "store.sqlite");
        RawWriter raw(dir / "raw.sqlite", true);
        // Rounds 2 and 3 overwrite existing keys, so replacement is checked as well as insertion.
        // Key_4 goes 4.5, 5.0, 5.5, and only the last may remain.
        for (int round = 1; round <= 3; ++round) {
            StoreRound(store, round);
            if (!store.Save() || !raw.Round(round)) return false;
        }
    }
    const Rows a = ReadRows(dir / "store.sqlite"), b = ReadRows(dir / "raw.sqlite");
    fs::remove_all(dir);
    // The size test matters because two empty maps would compare equal.
    return a.size() == static_cast<std::size_t>(kKeys) && a == b;
}

// Keeps every run's time per iteration (wall clock and CPU) for the ratio lines. With repetitions the
// ratios are of the medians, so that one slow fsync in the last repetition does not decide them.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        std::vector<double> real, cpu;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                Times& t = perIteration[r.benchmark_name()];
                t.real.push_back(r.real_accumulated_time / static_cast<double>(r.iterations));
                t.cpu.push_back(r.cpu_accumulated_time / static_cast<double>(r.iterations));
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Times> perIteration;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto& t = reporter.perIteration;
    auto ratio = [&](const char* a, const char* b) {
        auto ia = t.find(a), ib = t.find(b);
        if (ia == t.end() || ib == t.end()) return;
        const double real = Median(ia->second.real) / Median(ib->second.real);
        const double cpu = Median(ia->second.cpu) / Median(ib->second.cpu);
        std::printf("ratio %s / %s: %.2f (CPU %.2f; medians of %zu runs)\n", a, b, real, cpu, ia->second.real.size());
    };
    ratio("BM_PreferenceStoreSave1000ChangedKeys", "BM_RawSqliteSave1000KeysStoreSettings");
    ratio("BM_PreferenceStoreSave1000ChangedKeys", "BM_RawSqliteSave1000KeysSqliteDefaults");
    if (!SameRows()) {
        std::printf("the store and raw SQLite wrote different rows\n");
        return 1;
    }
    std::printf("both sides wrote the same %d rows\n", kKeys);
    return 0;
}
