#include "engine/util/PreferenceStore.h"

#include <sqlite3.h>

#include <ctime>
#include <optional>
#include <set>
#include <system_error>

#include "engine/util/Log.h"
#include "engine/util/PreferenceStoreSql.h"

// Opening the store's file: the checks that tell a damaged file (moved aside) from a sound one that
// is locked or cannot be written (kept where it is), and the journal set-up.
namespace engine {
namespace fs = std::filesystem;
using prefs_sql::CodeName;
using prefs_sql::Quoted;
using prefs_sql::QuotedPath;
using prefs_sql::Statement;

namespace {
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
// Runs a pragma that answers with one line of text: the text, or nullopt with the library's message in
// `problem` when it could not run.
std::optional<std::string> PragmaText(sqlite3* db, const char* sql, std::string& problem) {
    Statement pragma(db, sql);
    const int rc = pragma ? sqlite3_step(pragma.get()) : SQLITE_ERROR;
    if (rc != SQLITE_ROW) {
        problem = sqlite3_errmsg(db);
        return std::nullopt;
    }
    const char* result = reinterpret_cast<const char*>(sqlite3_column_text(pragma.get(), 0));
    return std::string(result ? result : "");
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
    return buf;
}

fs::path WithSuffix(fs::path p, const std::string& suffix) { return p += suffix; }

bool Busy(int code) { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }
// The file is not a sound store (as opposed to one that is sound but cannot be written).
bool Damage(int code) { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }

constexpr const char* kSideFiles[] = {"-journal", "-wal", "-shm"};

// The side files of a store that are there now.
std::set<std::string> SideFilesPresent(const fs::path& file) {
    std::set<std::string> present;
    std::error_code ec;
    for (const char* side : kSideFiles)
        if (fs::exists(WithSuffix(file, side), ec)) present.insert(side);
    return present;
}

// Removes the empty side files (and, with main, the empty file itself) an attempt to open a store left
// behind that were not there before it, so that a failed start leaves nothing beside the store.
void RemoveEmptyLeftovers(const fs::path& file, const std::set<std::string>& before, bool main) {
    std::error_code ec;
    auto removeIfEmpty = [&](const fs::path& p) {
        if (fs::is_regular_file(p, ec) && fs::file_size(p, ec) == 0 && !ec) fs::remove(p, ec);
    };
    for (const char* side : kSideFiles) {
        if (before.count(side)) continue;
        // The shared-memory index only mirrors the log; one this attempt made serves no one.
        if (std::string_view(side) == "-shm") fs::remove(WithSuffix(file, side), ec);
        else removeIfEmpty(WithSuffix(file, side));
    }
    if (main) removeIfEmpty(file);
}
}  // namespace

void PreferenceStore::MarkUnusable(std::string problem, bool locked) {
    problem_ = std::move(problem);
    locked_ = locked;
    Log::Error("Preference store " + QuotedPath(file_) + " " + problem_ + "; nothing will be saved to it this session");
}

bool PreferenceStore::OpenFile(bool create) {
    std::error_code ec;
    const std::set<std::string> sidesBefore = SideFilesPresent(file_);
    if (fs::exists(file_, ec)) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        db_.reset(raw);
        std::string problem;
        int code = rc;
        bool damaged = false, sound = false;
        if (rc != SQLITE_OK) {
            problem = raw ? sqlite3_errmsg(raw) : "out of memory";
        } else {
            sqlite3_busy_timeout(raw, busyTimeoutMs_);
            // The checks run before the file is switched to its journal mode, so that a file moved aside
            // keeps every byte it had.
            sound = Check(problem, damaged);
            if (sound && sqlite3_db_readonly(raw, "main") == 1) {
                problem = "the file is read-only";
                code = SQLITE_READONLY;
            } else if (sound && Configure(problem) && Prepare()) {
                LoadRows();
                return true;
            } else {
                code = sqlite3_extended_errcode(raw);
            }
        }
        if (problem.empty()) problem = raw ? sqlite3_errmsg(raw) : "out of memory";
        code &= 0xff;
        damaged = damaged || Damage(code);
        // A sound file that cannot be written (a full disk, a read-only file) is not damaged: the game
        // plays from what it holds, saves nothing to it, and the next start reads it again.
        if (sound && !Busy(code)) LoadRows();
        FinalizeStatements();
        db_.reset();
        // Another process holding the file is no sign of damage; it stays in place and, as it could
        // not be read, it is never written over.
        if (Busy(code) && !damaged) {
            MarkUnusable("is locked by another process (" + problem + ")", true);
            return false;
        }
        if (!damaged) {
            RemoveEmptyLeftovers(file_, sidesBefore, false);
            MarkUnusable("cannot be written (" + problem + ", " + CodeName(code) + ") and stays where it is", false);
            return false;
        }
        MoveAside(problem);
        if (fs::exists(file_, ec)) {
            MarkUnusable("is unreadable (" + problem + ") and stays where it is", false);
            return false;
        }
    }
    if (!create) return true;

    if (file_.has_parent_path()) {
        fs::create_directories(file_.parent_path(), ec);
        if (ec) {
            Log::Error("Failed to create folder " + QuotedPath(file_.parent_path()) + ": " + ec.message());
            saveError_ = "its folder cannot be created (" + ec.message() + ")";
            return false;
        }
    }
    const bool existed = fs::exists(file_, ec);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);
    std::string problem;
    if (rc != SQLITE_OK) {
        problem = raw ? sqlite3_errmsg(raw) : "out of memory";
    } else {
        sqlite3_busy_timeout(raw, busyTimeoutMs_);
        if (Configure(problem)) {
            if (sqlite3_exec(raw, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK)
                problem = std::string("cannot create its table: ") + sqlite3_errmsg(raw);
            else if (Prepare())
                return true;
            else
                problem = sqlite3_errmsg(raw);
        }
    }
    const int code = raw ? sqlite3_extended_errcode(raw) : SQLITE_NOMEM;
    problem += ", " + CodeName(code);
    Log::Error("Failed to open preference store " + QuotedPath(file_) + ": " + problem);
    saveError_ = "cannot be created (" + problem + ")";
    FinalizeStatements();
    db_.reset();
    RemoveEmptyLeftovers(file_, sidesBefore, !existed);
    return false;
}

// A write-ahead log with full sync: a commit appends to the log and syncs it, so a completed Save is on
// disk even across a power cut, and it costs one sync instead of the rollback journal's several.
bool PreferenceStore::Configure(std::string& problem) {
    sqlite3* db = db_.get();
    const std::optional<std::string> mode = PragmaText(db, "PRAGMA journal_mode=WAL", problem);
    if (!mode) return false;
    if (*mode != "wal")
        Log::Warning("Preference store " + QuotedPath(file_) + " cannot use a write-ahead log here; it uses " +
                     (mode->empty() ? std::string("its default journal") : *mode));
    if (sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

bool PreferenceStore::Prepare() {
    sqlite3* db = db_.get();
    auto prepare = [db](const char* sql, StatementPtr& out) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            return false;
        }
        out.reset(s);
        return true;
    };
    return prepare("BEGIN IMMEDIATE", begin_) && prepare("COMMIT", commit_) && prepare("ROLLBACK", rollback_) &&
           prepare("INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", upsert_) &&
           prepare("DELETE FROM prefs WHERE key = ?1", remove_) && prepare("DELETE FROM prefs", removeAll_);
}

// Fills problem and returns false when the file is damaged or is some other database (damaged set), or
// could not be checked or given its table.
bool PreferenceStore::Check(std::string& problem, bool& damaged) {
    sqlite3* db = db_.get();
    damaged = false;
    {
        const std::optional<std::string> result = PragmaText(db, "PRAGMA integrity_check", problem);
        if (!result) return false;
        if (*result != "ok") {
            damaged = true;
            // The report can run to a hundred lines under a "*** in database main ***" heading; the
            // first line after it names the damage.
            std::string_view report = *result;
            if (report.starts_with("***") && report.find('\n') != std::string_view::npos)
                report.remove_prefix(report.find('\n') + 1);
            problem = "integrity check failed: " + std::string(report.substr(0, report.find('\n')));
            return false;
        }
    }
    std::string columns;
    {
        Statement info(db, "PRAGMA table_info(prefs)");
        int rc = SQLITE_ERROR;
        while (info && (rc = sqlite3_step(info.get())) == SQLITE_ROW) {
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1));
            columns += std::string(name ? name : "") + (sqlite3_column_int(info.get(), 5) ? "*" : "") + " ";
        }
        if (rc != SQLITE_DONE) {
            problem = sqlite3_errmsg(db);
            return false;
        }
    }
    if (columns == "key* type value ") return true;
    if (columns.empty()) {
        // An empty database (a zero-byte file is one) just needs the table.
        Statement tables(db, "SELECT count(*) FROM sqlite_master");
        if (tables && sqlite3_step(tables.get()) == SQLITE_ROW && sqlite3_column_int(tables.get(), 0) == 0) {
            if (sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
            problem = sqlite3_errmsg(db);
            return false;
        }
    }
    problem = "unexpected schema";
    damaged = true;
    return false;
}

void PreferenceStore::MoveAside(const std::string& problem) {
    const fs::path base = WithSuffix(file_, ".corrupt-" + Timestamp());
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n) target = WithSuffix(WithSuffix(base, "-"), std::to_string(n));
    fs::rename(file_, target, ec);
    if (ec) {
        Log::Error("Preference store " + QuotedPath(file_) + " is unreadable (" + problem +
                   ") and could not be moved aside: " + ec.message());
        return;
    }
    // A leftover journal would otherwise be replayed into the fresh file.
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        std::error_code sideEc;
        if (fs::exists(WithSuffix(file_, side), sideEc))
            fs::rename(WithSuffix(file_, side), WithSuffix(target, side), sideEc);
    }
    Log::Error("Preference store " + QuotedPath(file_) + " is unreadable (" + problem + "); moved it to " + QuotedPath(target) +
               " and starting empty");
}

}  // namespace engine
