#pragma once
// What the preference store's sources share: PreferenceStore.cpp (values, reading rows),
// PreferenceStoreWrite.cpp (the save) and PreferenceStoreFile.cpp (opening, checking, moving a damaged
// file aside).
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::prefs_sql {

inline std::string Quoted(std::string_view s) {
    std::string out(1, '"');
    out += s;
    out += '"';
    return out;
}
inline std::string QuotedPath(const std::filesystem::path& p) { return Quoted(std::string_view(p.string())); }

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

// The library's name of a primary result code, for the lines that say why a write failed.
inline std::string CodeName(int code) {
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

}  // namespace engine::prefs_sql
