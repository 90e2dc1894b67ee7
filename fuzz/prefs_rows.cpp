// The preference store's reading of odd rows. The input describes rows (key, type code, value of any
// SQLite kind) written straight into a store file; the store must open it without crashing, read each
// row it can hold as exactly what was written, and leave every row it cannot hold byte for byte on
// disk through a save of another key.
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <string>

#include "FuzzSupport.h"
#include "engine/util/PreferenceStore.h"

namespace {
namespace fs = std::filesystem;

// A cursor over the fuzz input. p and left move together, so p never passes the end of the data.
struct Reader {
    const std::uint8_t* p;
    std::size_t left;
    // Hands out the next n bytes in place, without copying. When fewer are left it consumes
    // nothing and leaves out unset, so a caller must test the result before using the pointer.
    bool take(std::size_t n, const std::uint8_t*& out) {
        if (left < n) return false;
        out = p;
        p += n;
        left -= n;
        return true;
    }
    // Returns 0 to 255, or -1 at the end of the input; callers check the sign before they use it
    // as a length or a kind.
    int byte() {
        const std::uint8_t* b;
        return take(1, b) ? *b : -1;
    }
};

// Takes a snapshot of the table as SQL literals. quote() keeps the storage class visible: integer
// 1 gives 1, text gives '1' and a blob gives X'31', so a row rewritten as another kind shows up as
// a difference.
std::map<std::string, std::string> Dump(const fs::path& file) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT quote(key), quote(type) || ' ' || quote(value) FROM prefs", -1, &s, nullptr);
    while (s && sqlite3_step(s) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    // Made once per process; the random suffix keeps fuzzer processes running side by side out of
    // each other's files.
    static const fs::path dir = [] {
        auto d = fuzz::ScratchRoot() / ("fuzz-prefs-" + std::to_string(std::random_device{}()));
        fs::create_directories(d);
        return d;
    }();
    const fs::path file = dir / "prefs.sqlite";
    std::error_code ec;
    // Each input starts from an empty directory, which also removes whatever the previous store
    // left beside its file.
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);

    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // The value column has no declared type and keeps whatever kind is bound. The type column has
    // INTEGER affinity, so text "2" is stored as integer 2 while text "x" stays text. BEGIN puts
    // all the inserts into one transaction.
    sqlite3_exec(db,
                 "PRAGMA synchronous=OFF; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                 "BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // A repeated key replaces the earlier row, so a key has at most one row to compare with.
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?1, ?2, ?3)", -1, &insert, nullptr);
    Reader in{data, size};
    // Each row: key length, key bytes, type-code kind and bytes, value kind and bytes.
    auto bind = [&](int column, int kind) {
        const std::uint8_t* b;
        // The remainder picks the kind and bit 0x80 widens integers: kind 130 stores all 64 bits,
        // while kind 5 reduces them to -3 to 3, so that type codes 0, 1 and 2 come up often. When
        // the input runs short nothing is bound and the column is NULL.
        switch (kind % 5) {
            case 0:
                if (in.take(8, b)) {
                    sqlite3_int64 v;
                    std::memcpy(&v, b, 8);
                    sqlite3_bind_int64(insert, column, kind & 0x80 ? v : v % 4);
                }
                break;
            case 1:
                if (in.take(8, b)) {
                    double v;
                    std::memcpy(&v, b, 8);
                    // SQLite stores a NaN as NULL, while infinities are kept as they are.
                    sqlite3_bind_double(insert, column, v);
                }
                break;
            case 2: {
                const int n = in.byte();
                if (n >= 0 && in.take(static_cast<std::size_t>(n), b))
                    sqlite3_bind_text(insert, column, reinterpret_cast<const char*>(b), n, SQLITE_TRANSIENT);
                break;
            }
            case 3: {
                const int n = in.byte();
                if (n >= 0 && in.take(static_cast<std::size_t>(n), b)) sqlite3_bind_blob(insert, column, b, n, SQLITE_TRANSIENT);
                break;
            }
            default: break;  // NULL
        }
    };
    for (int rows = 0; rows < 64 && in.left > 0; ++rows) {
        // One byte carries both facts about the key: 131 (0x83) means a blob, by its high bit, of
        // 131 % 24 = 11 bytes.
        const int keyLength = in.byte();
        const std::uint8_t* key;
        if (keyLength < 0 || !in.take(static_cast<std::size_t>(keyLength % 24), key)) break;
        // A stepped statement has to be reset before it takes new bindings, and a reset alone
        // keeps the old ones. Clearing them stops a column whose bytes ran out from repeating the
        // previous row's value.
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
        if (keyLength & 0x80)
            sqlite3_bind_blob(insert, 1, key, keyLength % 24, SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(insert, 1, reinterpret_cast<const char*>(key), keyLength % 24, SQLITE_TRANSIENT);
        const int typeKind = in.byte(), valueKind = in.byte();
        if (typeKind < 0 || valueKind < 0) break;
        bind(2, typeKind);
        bind(3, valueKind);
        // The result is ignored on purpose of coverage: a row the table refuses, such as one with
        // a NULL type, is just absent and the transaction goes on.
        sqlite3_step(insert);
    }
    // The statement goes first, since sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    const auto before = Dump(file);
    {
        engine::PreferenceStore store(file);
        if (!store.usable()) fuzz::Fail("a store with odd rows is not usable");
        // What the store reads must be what the row holds.
        sqlite3* check = nullptr;
        sqlite3_open_v2(file.c_str(), &check, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        // Rows with a blob key or a type that is not an integer are left out here; the comparison
        // of the two dumps covers them.
        sqlite3_prepare_v2(check, "SELECT key, type, value FROM prefs WHERE typeof(key) = 'text' AND typeof(type) = 'integer'",
                           -1, &s, nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            const std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                  static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
            const auto type = sqlite3_column_int64(s, 1);
            const int kind = sqlite3_column_type(s, 2);
            if (type == 0 && kind == SQLITE_INTEGER) {
                const auto v = sqlite3_column_int64(s, 2);
                const bool fits = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
                // Two defaults are needed because one could hide a miss: for v = 1 a missing key
                // would also give 1 with default 1, but gives 2 with default 2.
                if (fits && (store.GetInt(key, 1) != v || store.GetInt(key, 2) != v)) fuzz::Fail("an int read wrong");
                // 2147483648, for example, has to give the default back while the key still counts
                // as present.
                if (!fits && (store.GetInt(key, 1) != 1 || !store.HasKey(key))) fuzz::Fail("an int beyond range read");
            } else if (type == 1 && (kind == SQLITE_FLOAT || kind == SQLITE_INTEGER)) {
                const double v = sqlite3_column_double(s, 2);
                const float got = store.GetFloat(key, 0.5f);
                if (!std::isfinite(got)) fuzz::Fail("a non-finite float was read");
                // A finite double beyond the float range, such as 1e300, is not compared; it only
                // has to pass the finite check above.
                if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max() && got != static_cast<float>(v))
                    fuzz::Fail("a float read wrong");
            } else if (type == 2 && kind == SQLITE_TEXT) {
                const std::string v(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                                    static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
                if (store.GetString(key, "\x01") != v) fuzz::Fail("a string read wrong");
            } else if (store.GetInt(key, 3) != 3 || store.GetString(key, "\x02") != "\x02" || !store.HasKey(key)) {
                // A mismatch such as text under type 0, or a code such as 7, has to give back the
                // caller's default and still count as a present key.
                fuzz::Fail("an odd row read as a value");
            }
        }
        sqlite3_finalize(s);
        sqlite3_close(check);
        // The space after \x7f ends the hex escape; without it the f of fuzz would be read as
        // another hex digit.
        store.SetInt("\x7f fuzz written key", 1);
        if (!store.Save()) fuzz::Fail("saving another key failed");
    }
    auto after = Dump(file);
    after.erase("'\x7f fuzz written key'");
    // The input can itself produce this 18-byte key. Save then rightly overwrites that row, so the
    // comparison is skipped.
    if (before.count("'\x7f fuzz written key'") == 0 && after != before) fuzz::Fail("a save changed rows it did not write");
    return 0;
}
