/*
 * Answers typed reads, writes and deletes from memory and passes the accumulated changes to a
 * SQLite file when Save runs. The constructor loads an existing file, and LoadRows sorts its rows
 * into values_ or, when a row does not fit its type, unreadable_. Changes wait in three places:
 * entries flagged changed (counted in changed_, listed in pending_), keys in deleted_, and the
 * clearAll_ flag. Setters and deletes must keep these in step, and Save resets them only once
 * Write has succeeded.
 */
#include "engine/util/PreferenceStore.h"

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>

#include "engine/util/Log.h"
#include "engine/util/NumberText.h"
#include "engine/util/PreferenceStoreSql.h"

namespace engine {
namespace fs = std::filesystem;
using prefs_sql::Quoted;
using prefs_sql::QuotedPath;
using prefs_sql::Statement;

namespace {
// A long run of unreadable rows is summed up after this many lines.
constexpr int kUnreadableLinesLogged = 20;

const char* StorageName(int storage) {
    switch (storage) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real number";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "a blob";
        default: return "NULL";
    }
}
}  // namespace

// sqlite3_close refuses a connection that still has unfinalized statements, so FinalizeStatements
// has to run before db_ is reset.
void PreferenceStore::DbClose::operator()(sqlite3* db) const { sqlite3_close(db); }
void PreferenceStore::StatementFinalize::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

PreferenceStore::PreferenceStore(fs::path file, int busyTimeoutMs)
    : file_(std::move(file)), busyTimeoutMs_(busyTimeoutMs) {
    // With false a missing file is not created: db_ stays null until Save or Open asks for it.
    OpenFile(false);
}

// Changes not yet saved are lost here, as the destructor does not call Save.
PreferenceStore::~PreferenceStore() { FinalizeStatements(); }

void PreferenceStore::FinalizeStatements() {
    for (StatementPtr* s : {&begin_, &commit_, &rollback_, &upsert_, &remove_, &removeAll_}) s->reset();
}

int PreferenceStore::GetInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    // There is no conversion between types: after SetFloat("x", 2.0f), GetInt("x", 7) returns 7.
    return it != values_.end() && std::holds_alternative<int>(it->second.value) ? std::get<int>(it->second.value) : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<float>(it->second.value) ? std::get<float>(it->second.value) : def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string def) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<std::string>(it->second.value) ? std::get<std::string>(it->second.value)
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
    // A key with an unreadable entry counts as present although every getter returns its default
    // for it.
    return values_.find(key) != values_.end() || unreadable_.find(key) != unreadable_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    auto odd = unreadable_.find(key);
    // An unknown key is not recorded, so deleting it does not make the store dirty.
    if (it == values_.end() && odd == unreadable_.end()) return;
    if (it != values_.end()) {
        if (it->second.changed) {
            --changed_;
            // pending_ still points at the entry that the erase below frees, so the list must not
            // be followed as it stands.
            pendingStale_ = true;
        }
        values_.erase(it);
    }
    if (odd != unreadable_.end()) unreadable_.erase(odd);
    // Recorded even when the key was set and deleted between two saves; the save then deletes a
    // row that may not exist, which SQLite accepts.
    deleted_.emplace(key);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    changed_ = 0;
    // These pointers led into values_, which was just emptied. The single keys in deleted_ can go
    // too, because clearAll_ covers their rows.
    pending_.clear();
    pendingStale_ = false;
    unreadable_.clear();
    deleted_.clear();
    clearAll_ = true;
}

void PreferenceStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    // The same value again changes nothing, so it costs no write (a full-sync commit) at the next Save.
    // Floats compare by their bits, so that 0 written over -0 still reaches the file.
    if (it != values_.end() && it->second.value.index() == value.index()) {
        // A plain comparison would call 0 and -0 equal, though their bits are 0x00000000 and
        // 0x80000000.
        const bool same = std::holds_alternative<float>(value)
                              ? std::bit_cast<std::uint32_t>(std::get<float>(it->second.value)) ==
                                    std::bit_cast<std::uint32_t>(std::get<float>(value))
                              : it->second.value == value;
        if (same) return;
    }
    // Assigning in place keeps the map node, so a pointer to it already in pending_ stays valid
    // even when the value's type changes.
    if (it != values_.end())
        it->second.value = std::move(value);
    else
        it = values_.emplace(std::string(key), Entry{std::move(value)}).first;
    // An entry is listed once however often it changes: setting a key to 5, 6 and 7 before a save
    // leaves one pending entry, holding 7, and raises changed_ by 1.
    if (!it->second.changed) {
        it->second.changed = true;
        ++changed_;
        pending_.push_back(&*it);
    }
    // The key now has a readable value to write, so it must not also count as unreadable or
    // deleted. The upsert replaces an existing row, so no separate delete is needed.
    if (!unreadable_.empty())
        if (auto odd = unreadable_.find(key); odd != unreadable_.end()) unreadable_.erase(odd);
    if (!deleted_.empty())
        if (auto gone = deleted_.find(key); gone != deleted_.end()) deleted_.erase(gone);
}

std::vector<std::string> PreferenceStore::Rows() const {
    // Sorting the finished lines instead would give another order: key "a" comes before "a!", but
    // the line "a!|i|1" sorts before "a|i|1" because '!' is below '|'.
    std::map<std::string, std::string, std::less<>> rows;
    for (const auto& [key, entry] : values_) {
        const Value& value = entry.value;
        if (auto* i = std::get_if<int>(&value)) rows[key] = key + "|i|" + std::to_string(*i);
        else if (auto* f = std::get_if<float>(&value)) rows[key] = key + "|f|" + FloatToString(*f);
        else rows[key] = key + "|s|" + std::get<std::string>(value);
    }
    for (const auto& [key, why] : unreadable_) rows.emplace(key, key + "|?");
    std::vector<std::string> out;
    out.reserve(rows.size());
    for (auto& [key, row] : rows) out.push_back(std::move(row));
    return out;
}

bool PreferenceStore::Save() {
    if (!usable()) return false;
    // Even with nothing changed, a store that cannot be opened has not saved anything.
    if (!db_ && !OpenFile(true)) return false;
    if (!dirty()) return true;
    // Runs only when there is something to write, and again on each retry after a failed Write.
    if (beforeWrite_) beforeWrite_();
    if (!Write()) return false;
    saveError_.clear();
    // Reached only after a successful Write; the earlier returns leave the flags, count, list and
    // deletions in place for the next Save.
    for (Values::value_type* entry : pending_) entry->second.changed = false;
    changed_ = 0;
    pending_.clear();
    deleted_.clear();
    clearAll_ = false;
    return true;
}

bool PreferenceStore::Open() {
    if (!usable()) return false;
    return db_ || OpenFile(true);
}

// Reads every row into the keys not changed in memory. A row the store cannot hold as its type is
// remembered as unreadable (it stays on disk) with a line saying what is wrong with it.
void PreferenceStore::LoadRows() {
    Statement select(db_.get(), "SELECT key, type, value FROM prefs");
    // Starting from an error code means a SELECT that could not be prepared skips the loop and is
    // still reported as a failed read below.
    int rc = SQLITE_ERROR, logged = 0, notLogged = 0;
    auto report = [&](LogLevel level, const std::string& what) {
        // With 25 unreadable rows, the first 20 get a line each and the closing summary says 5
        // more.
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
        // Taking the length from SQLite keeps a key whole even if it contains a zero byte.
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        // Memory wins over the disk. When Save or Open opens the file late, a key set or deleted
        // meanwhile must not get its old value back, and after DeleteAll no row may return.
        if (deleted_.count(key) || values_.count(key) || clearAll_) continue;
        // Read before the value itself, because a column call that converts the value can change
        // the type SQLite reports afterwards.
        const int storage = sqlite3_column_type(s, 2);
        std::string odd;
        bool notFinite = false;
        if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
            odd = std::string("its type code is ") + StorageName(sqlite3_column_type(s, 1)) + ", not an integer";
        } else {
            const sqlite3_int64 type = sqlite3_column_int64(s, 1);
            switch (type) {
                case kInt: {
                    // Read as 64 bits so that 2147483648 is caught by the range test rather than
                    // wrapping to a negative int.
                    const sqlite3_int64 v = sqlite3_column_int64(s, 2);
                    if (storage != SQLITE_INTEGER)
                        odd = std::string("it is stored as an int but holds ") + StorageName(storage);
                    else if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                        odd = "its int " + std::to_string(v) + " is beyond the int range";
                    else
                        values_[key].value = static_cast<int>(v);
                    break;
                }
                case kFloat: {
                    const double v = sqlite3_column_double(s, 2);
                    if (storage == SQLITE_NULL) {
                        // SQLite keeps a NaN as NULL.
                        odd = "its float is not a number (stored as NULL)";
                        notFinite = true;
                    } else if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) {
                        // Integer storage is accepted for a float: a row holding 3 loads as 3.0f.
                        odd = std::string("it is stored as a float but holds ") + StorageName(storage);
                    } else if (!std::isfinite(v)) {
                        odd = std::string("its float is ") + (v > 0 ? "+" : "-") + "infinity";
                        notFinite = true;
                    } else if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
                        // For example 1e39, which is finite as a double but above the largest
                        // float, about 3.4e38; casting it would be undefined behaviour.
                        odd = "its float " + DoubleToString(v) + " is beyond the float range";
                        notFinite = true;
                    } else {
                        values_[key].value = static_cast<float>(v);
                    }
                    break;
                }
                case kString:
                    if (storage == SQLITE_TEXT) {
                        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
                        values_[key].value =
                            std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
                    } else {
                        odd = std::string("it is stored as a string but holds ") + StorageName(storage);
                    }
                    break;
                default: odd = "its type code " + std::to_string(type) + " is unknown"; break;
            }
        }
        // An empty reason means the value was accepted into values_ above.
        if (odd.empty()) continue;
        if (notFinite)
            report(LogLevel::Error, "preference " + Quoted(key) + " reads as its default: " + odd +
                                        "; the entry stays on disk until the game writes the key");
        else
            report(LogLevel::Warning, "preference " + Quoted(key) + " is kept as it is on disk and reads as its default: " + odd);
        // Moved from last, since the report above still needs both strings. Keeping the key here
        // lets HasKey and DeleteKey reach a row that no getter can return.
        unreadable_.emplace(std::move(key), std::move(odd));
    }
    // Rows read before a failed step stay loaded; the error is logged, not returned to the caller.
    if (rc != SQLITE_DONE)
        Log::Error("Failed to read preference store " + QuotedPath(file_) + ": " + sqlite3_errmsg(db_.get()));
    if (notLogged > 0)
        Log::Warning("Preference store " + QuotedPath(file_) + ": " + std::to_string(notLogged) +
                     " more entries it cannot read are kept on disk");
}

}  // namespace engine
