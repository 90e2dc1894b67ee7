#include <sqlite3.h>

#include "engine/util/PreferenceStore.h"

namespace engine {

std::optional<std::string> PreferenceStore::UnreadableBytes(std::string_view key) const {
    // Only an entry still as it was read: not set, deleted or cleared since.
    if (!db_ || unreadable_.find(key) == unreadable_.end() || deleted_.count(key) || values_.count(key) || clearAll_)
        return std::nullopt;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), "SELECT value FROM prefs WHERE key = ?1", -1, &raw, nullptr) != SQLITE_OK)
        return std::nullopt;
    StatementPtr select(raw);
    sqlite3_bind_text(raw, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(raw) != SQLITE_ROW) return std::nullopt;
    // A blob's bytes as they are; anything else as SQLite's text of it.
    const bool blob = sqlite3_column_type(raw, 0) == SQLITE_BLOB;
    const void* bytes = blob ? sqlite3_column_blob(raw, 0) : static_cast<const void*>(sqlite3_column_text(raw, 0));
    const int size = sqlite3_column_bytes(raw, 0);
    return std::string(static_cast<const char*>(bytes ? bytes : ""), static_cast<std::size_t>(size));
}

}  // namespace engine
