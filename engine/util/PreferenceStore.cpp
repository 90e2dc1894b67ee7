#include "engine/util/PreferenceStore.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/util/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// The stored type codes; part of the file format.
enum StoredType { kInt = 0, kFloat = 1, kString = 2 };
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

std::string Quoted(const fs::path& p) {
    std::string out(1, '"');
    out += p.string();
    out += '"';
    return out;
}

bool Exec(sqlite3* db, const char* sql, const char* what) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    Log::Error(std::string("Failed to ") + what + ": " + sqlite3_errmsg(db));
    return false;
}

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

// Rolls back on destruction unless Commit succeeded, so an early return never leaves half a save.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db), active_(Exec(db, "BEGIN IMMEDIATE", "begin transaction")) {}
    ~Transaction() {
        if (active_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool active() const { return active_; }
    // Returns true when the changes are on disk.
    bool Commit() {
        if (!Exec(db_, "COMMIT", "commit transaction")) return false;
        active_ = false;
        return true;
    }

private:
    sqlite3* db_;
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
}  // namespace

void PreferenceStore::DbClose::operator()(sqlite3* db) const { sqlite3_close(db); }

PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) { Open(true, false); }

PreferenceStore::~PreferenceStore() = default;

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
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string value) { Set(key, std::move(value)); }

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_.emplace(key);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

void PreferenceStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
    dirty_.emplace(key);
}

bool PreferenceStore::Save() {
    if (dirty_.empty() && !clearAll_) return true;
    if (!db_ && !Open(false, true)) return false;
    if (!Write()) return false;
    dirty_.clear();
    clearAll_ = false;
    return true;
}

bool PreferenceStore::Open(bool loadRows, bool create) {
    std::error_code ec;
    if (fs::exists(file_, ec)) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        db_.reset(raw);
        std::string problem;
        if (rc != SQLITE_OK)
            problem = raw ? sqlite3_errmsg(raw) : "out of memory";
        else
            sqlite3_busy_timeout(raw, 2000);
        if (problem.empty() && Check(problem)) {
            if (loadRows) LoadRows();
            return true;
        }
        const int code = raw ? sqlite3_errcode(raw) : SQLITE_NOMEM;
        db_.reset();
        // Another process holding the file is no sign of damage; leave it in place.
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
            Log::Error("Failed to open preference store " + Quoted(file_) + ": " + problem);
            return false;
        }
        MoveAside(problem);
        if (fs::exists(file_, ec)) return false;
    }
    if (!create) return true;

    if (file_.has_parent_path()) {
        fs::create_directories(file_.parent_path(), ec);
        if (ec) {
            Log::Error("Failed to create folder " + Quoted(file_.parent_path()) + ": " + ec.message());
            return false;
        }
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        Log::Error("Failed to open preference store " + Quoted(file_) + ": " +
                   (raw ? sqlite3_errmsg(raw) : "out of memory"));
        db_.reset();
        return false;
    }
    sqlite3_busy_timeout(raw, 2000);
    if (!Exec(raw, kCreateTable, "create the preference table")) {
        db_.reset();
        return false;
    }
    return true;
}

// Fills problem and returns false when the file is damaged or is some other database.
bool PreferenceStore::Check(std::string& problem) {
    sqlite3* db = db_.get();
    {
        Statement check(db, "PRAGMA integrity_check");
        const int rc = check ? sqlite3_step(check.get()) : SQLITE_ERROR;
        if (rc != SQLITE_ROW) {
            problem = sqlite3_errmsg(db);
            return false;
        }
        const char* result = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (!result || std::string_view(result) != "ok") {
            // The report can run to a hundred lines under a "*** in database main ***" heading; the
            // first line after it names the damage.
            std::string_view report = result ? result : "";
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
            if (Exec(db, kCreateTable, "create the preference table")) return true;
            problem = sqlite3_errmsg(db);
            return false;
        }
    }
    problem = "unexpected schema";
    return false;
}

void PreferenceStore::LoadRows() {
    Statement select(db_.get(), "SELECT key, type, value FROM prefs");
    int rc = SQLITE_ERROR, skipped = 0;
    while (select && (rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.get();
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        const int storage = sqlite3_column_type(s, 2);
        switch (sqlite3_column_int(s, 1)) {
            case kInt: {
                const sqlite3_int64 v = sqlite3_column_int64(s, 2);
                if (storage == SQLITE_INTEGER && v >= std::numeric_limits<int>::min() &&
                    v <= std::numeric_limits<int>::max()) {
                    values_[key] = static_cast<int>(v);
                    continue;
                }
                break;
            }
            case kFloat:
                // SQLite keeps a NaN as NULL.
                if (storage == SQLITE_NULL) {
                    values_[key] = std::numeric_limits<float>::quiet_NaN();
                    continue;
                }
                if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
                    values_[key] = static_cast<float>(sqlite3_column_double(s, 2));
                    continue;
                }
                break;
            case kString:
                if (storage == SQLITE_TEXT) {
                    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
                    values_[key] = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
                    continue;
                }
                break;
            default: break;
        }
        ++skipped;
    }
    if (rc != SQLITE_DONE)
        Log::Error("Failed to read preference store " + Quoted(file_) + ": " + sqlite3_errmsg(db_.get()));
    if (skipped > 0)
        Log::Warning("Preference store " + Quoted(file_) + ": ignored " + std::to_string(skipped) +
                     " entries of an unknown type");
}

void PreferenceStore::MoveAside(const std::string& problem) {
    const fs::path base = WithSuffix(file_, ".corrupt-" + Timestamp());
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n) target = WithSuffix(WithSuffix(base, "-"), std::to_string(n));
    fs::rename(file_, target, ec);
    if (ec) {
        Log::Error("Preference store " + Quoted(file_) + " is unreadable (" + problem +
                   ") and could not be moved aside: " + ec.message());
        return;
    }
    // A leftover journal would otherwise be replayed into the fresh file.
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        std::error_code sideEc;
        if (fs::exists(WithSuffix(file_, side), sideEc))
            fs::rename(WithSuffix(file_, side), WithSuffix(target, side), sideEc);
    }
    Log::Error("Preference store " + Quoted(file_) + " is unreadable (" + problem + "); moved it to " + Quoted(target) +
               " and starting empty");
}

bool PreferenceStore::Write() {
    sqlite3* db = db_.get();
    Transaction tx(db);
    if (!tx.active()) return false;
    if (clearAll_ && !Exec(db, "DELETE FROM prefs", "delete all keys")) return false;
    Statement upsert(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)");
    if (!upsert) {
        Log::Error(std::string("Failed to prepare the key update: ") + sqlite3_errmsg(db));
        return false;
    }
    Statement remove(db, "DELETE FROM prefs WHERE key = ?1");
    if (!remove) {
        Log::Error(std::string("Failed to prepare the key deletion: ") + sqlite3_errmsg(db));
        return false;
    }
    for (const std::string& key : dirty_) {
        auto it = values_.find(key);
        sqlite3_stmt* s = it != values_.end() ? upsert.get() : remove.get();
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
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
        if (sqlite3_step(s) != SQLITE_DONE) {
            Log::Error("Failed to write key \"" + key + "\": " + sqlite3_errmsg(db));
            return false;
        }
    }
    return tx.Commit();
}

}  // namespace engine
