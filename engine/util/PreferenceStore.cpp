#include "engine/util/PreferenceStore.h"

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <optional>
#include <set>
#include <system_error>

#include "engine/util/Log.h"
#include "engine/util/NumberText.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// The stored type codes; part of the file format.
enum StoredType { kInt = 0, kFloat = 1, kString = 2 };
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
// A long run of unreadable rows is summed up after this many lines.
constexpr int kUnreadableLinesLogged = 20;

std::string Quoted(std::string_view s) {
    std::string out(1, '"');
    out += s;
    out += '"';
    return out;
}
std::string QuotedPath(const fs::path& p) { return Quoted(std::string_view(p.string())); }

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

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

// Runs a prepared statement that returns no rows, leaving it ready to run again.
bool Run(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
}

// Rolls back on destruction unless Commit succeeded, so an early return never leaves half a save.
class Transaction {
public:
    Transaction(sqlite3* db, sqlite3_stmt* begin, sqlite3_stmt* commit, sqlite3_stmt* rollback)
        : db_(db), commit_(commit), rollback_(rollback), active_(Run(begin)) {
        if (!active_) Log::Error(std::string("Failed to begin transaction: ") + sqlite3_errmsg(db));
    }
    ~Transaction() {
        if (active_) Run(rollback_);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool active() const { return active_; }
    // Returns true when the changes are on disk.
    bool Commit() {
        if (!Run(commit_)) {
            Log::Error(std::string("Failed to commit transaction: ") + sqlite3_errmsg(db_));
            return false;
        }
        active_ = false;
        return true;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* commit_;
    sqlite3_stmt* rollback_;
    bool active_;
};

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
    return buf;
}

fs::path WithSuffix(fs::path p, const std::string& suffix) { return p += suffix; }

const char* StorageName(int storage) {
    switch (storage) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real number";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "a blob";
        default: return "NULL";
    }
}

bool Busy(int code) { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }
// The file is not a sound store (as opposed to one that is sound but cannot be written).
bool Damage(int code) { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }

// The library's name of a primary result code, for the lines that say why a write failed.
std::string CodeName(int code) {
    switch (code & 0xff) {
        case SQLITE_FULL: return "SQLITE_FULL";
        case SQLITE_READONLY: return "SQLITE_READONLY";
        case SQLITE_IOERR: return "SQLITE_IOERR";
        case SQLITE_CANTOPEN: return "SQLITE_CANTOPEN";
        case SQLITE_PERM: return "SQLITE_PERM";
        case SQLITE_NOMEM: return "SQLITE_NOMEM";
        case SQLITE_BUSY: return "SQLITE_BUSY";
        case SQLITE_LOCKED: return "SQLITE_LOCKED";
        default: return "SQLite code " + std::to_string(code & 0xff);
    }
}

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

void PreferenceStore::DbClose::operator()(sqlite3* db) const { sqlite3_close(db); }
void PreferenceStore::StatementFinalize::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

PreferenceStore::PreferenceStore(fs::path file, int busyTimeoutMs)
    : file_(std::move(file)), busyTimeoutMs_(busyTimeoutMs) {
    OpenFile(false);
}

PreferenceStore::~PreferenceStore() { FinalizeStatements(); }

void PreferenceStore::FinalizeStatements() {
    for (StatementPtr* s : {&begin_, &commit_, &rollback_, &upsert_, &remove_, &removeAll_}) s->reset();
}

int PreferenceStore::GetInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second) : def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string def) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                                  : def;
}

void PreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }

void PreferenceStore::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        // Once stored it would poison every sum made from it (experience that never clears).
        Log::Error("Refused to store the float " + FloatToString(value) + " under preference " + Quoted(key) +
                   ": it is not finite; the key keeps its value");
        return;
    }
    Set(key, value);
}

void PreferenceStore::SetString(std::string_view key, std::string value) { Set(key, std::move(value)); }

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end() || unreadable_.find(key) != unreadable_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    auto odd = unreadable_.find(key);
    if (it == values_.end() && odd == unreadable_.end()) return;
    if (it != values_.end()) values_.erase(it);
    if (odd != unreadable_.end()) unreadable_.erase(odd);
    dirty_.emplace(key);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    unreadable_.clear();
    dirty_.clear();
    clearAll_ = true;
}

void PreferenceStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    // The same value again changes nothing, so it costs no write (a full-sync commit) at the next Save.
    // Floats compare by their bits, so that 0 written over -0 still reaches the file.
    if (it != values_.end() && it->second.index() == value.index()) {
        const bool same = std::holds_alternative<float>(value)
                              ? std::bit_cast<std::uint32_t>(std::get<float>(it->second)) ==
                                    std::bit_cast<std::uint32_t>(std::get<float>(value))
                              : it->second == value;
        if (same) return;
    }
    if (it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
    if (auto odd = unreadable_.find(key); odd != unreadable_.end()) unreadable_.erase(odd);
    dirty_.emplace(key);
}

bool PreferenceStore::Save() {
    if (!usable()) return false;
    // Even with nothing changed, a store that cannot be opened has not saved anything.
    if (!db_ && !OpenFile(true)) return false;
    if (!dirty()) return true;
    if (beforeWrite_) beforeWrite_();
    if (!Write()) return false;
    saveError_.clear();
    dirty_.clear();
    clearAll_ = false;
    return true;
}

bool PreferenceStore::Open() {
    if (!usable()) return false;
    return db_ || OpenFile(true);
}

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

// Reads every row into the keys not changed in memory. A row the store cannot hold as its type is
// remembered as unreadable (it stays on disk) with a line saying what is wrong with it.
void PreferenceStore::LoadRows() {
    Statement select(db_.get(), "SELECT key, type, value FROM prefs");
    int rc = SQLITE_ERROR, logged = 0, notLogged = 0;
    auto report = [&](LogLevel level, const std::string& what) {
        if (logged >= kUnreadableLinesLogged) {
            ++notLogged;
            return;
        }
        ++logged;
        Log::Write(level, "Preference store " + QuotedPath(file_) + ": " + what);
    };
    while (select && (rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.get();
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
            // No key the game can name; DeleteAll is the only write that reaches it.
            report(LogLevel::Warning, std::string("an entry whose key is ") + StorageName(sqlite3_column_type(s, 0)) +
                                          ", not text, is kept on disk and ignored");
            continue;
        }
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        if (dirty_.count(key) || values_.count(key) || clearAll_) continue;
        const int storage = sqlite3_column_type(s, 2);
        std::string odd;
        bool notFinite = false;
        if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
            odd = std::string("its type code is ") + StorageName(sqlite3_column_type(s, 1)) + ", not an integer";
        } else {
            const sqlite3_int64 type = sqlite3_column_int64(s, 1);
            switch (type) {
                case kInt: {
                    const sqlite3_int64 v = sqlite3_column_int64(s, 2);
                    if (storage != SQLITE_INTEGER)
                        odd = std::string("it is stored as an int but holds ") + StorageName(storage);
                    else if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                        odd = "its int " + std::to_string(v) + " is beyond the int range";
                    else
                        values_[key] = static_cast<int>(v);
                    break;
                }
                case kFloat: {
                    const double v = sqlite3_column_double(s, 2);
                    if (storage == SQLITE_NULL) {
                        // SQLite keeps a NaN as NULL.
                        odd = "its float is not a number (stored as NULL)";
                        notFinite = true;
                    } else if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) {
                        odd = std::string("it is stored as a float but holds ") + StorageName(storage);
                    } else if (!std::isfinite(v)) {
                        odd = std::string("its float is ") + (v > 0 ? "+" : "-") + "infinity";
                        notFinite = true;
                    } else if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
                        odd = "its float " + DoubleToString(v) + " is beyond the float range";
                        notFinite = true;
                    } else {
                        values_[key] = static_cast<float>(v);
                    }
                    break;
                }
                case kString:
                    if (storage == SQLITE_TEXT) {
                        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
                        values_[key] =
                            std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
                    } else {
                        odd = std::string("it is stored as a string but holds ") + StorageName(storage);
                    }
                    break;
                default: odd = "its type code " + std::to_string(type) + " is unknown"; break;
            }
        }
        if (odd.empty()) continue;
        if (notFinite)
            report(LogLevel::Error, "preference " + Quoted(key) + " reads as its default: " + odd +
                                        "; the entry stays on disk until the game writes the key");
        else
            report(LogLevel::Warning, "preference " + Quoted(key) + " is kept as it is on disk and reads as its default: " + odd);
        unreadable_.emplace(std::move(key), std::move(odd));
    }
    if (rc != SQLITE_DONE)
        Log::Error("Failed to read preference store " + QuotedPath(file_) + ": " + sqlite3_errmsg(db_.get()));
    if (notLogged > 0)
        Log::Warning("Preference store " + QuotedPath(file_) + ": " + std::to_string(notLogged) +
                     " more entries it cannot read are kept on disk");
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

bool PreferenceStore::Write() {
    sqlite3* db = db_.get();
    // What a failed write says in the summary: the library's message and code (a full disk, a file made
    // read-only meanwhile).
    auto failed = [&] {
        saveError_ = std::string("cannot be written (") + sqlite3_errmsg(db) + ", " +
                     CodeName(sqlite3_extended_errcode(db)) + ")";
        return false;
    };
    Transaction tx(db, begin_.get(), commit_.get(), rollback_.get());
    if (!tx.active()) return failed();
    if (clearAll_ && !Run(removeAll_.get())) {
        Log::Error(std::string("Failed to delete all keys: ") + sqlite3_errmsg(db));
        return failed();
    }
    for (const std::string& key : dirty_) {
        auto it = values_.find(key);
        sqlite3_stmt* s = it != values_.end() ? upsert_.get() : remove_.get();
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values_.end()) {
            const Value& v = it->second;
            if (auto* i = std::get_if<int>(&v)) {
                sqlite3_bind_int(s, 2, kInt);
                sqlite3_bind_int(s, 3, *i);
            } else if (auto* f = std::get_if<float>(&v)) {
                sqlite3_bind_int(s, 2, kFloat);
                sqlite3_bind_double(s, 3, static_cast<double>(*f));
            } else {
                const std::string& text = std::get<std::string>(v);
                sqlite3_bind_int(s, 2, kString);
                sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc != SQLITE_DONE) {
            Log::Error("Failed to write key \"" + key + "\": " + sqlite3_errmsg(db));
            return failed();
        }
    }
    return tx.Commit() || failed();
}

}  // namespace engine
