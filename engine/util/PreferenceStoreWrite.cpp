// The preference store's save: every change since the last save in one transaction, which rolls
// back unless it commits (PreferenceStoreFile.cpp opens and checks the file, PreferenceStore.cpp reads it).
#include <sqlite3.h>

#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"
#include "engine/util/PreferenceStoreSql.h"

namespace engine {
namespace {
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
}  // namespace

bool PreferenceStore::Write() {
    sqlite3* db = db_.get();
    // What a failed write says in the summary: the library's message and code (a full disk, a file made
    // read-only meanwhile).
    auto failed = [&] {
        saveError_ = std::string("cannot be written (") + sqlite3_errmsg(db) + ", " +
                     prefs_sql::CodeName(sqlite3_extended_errcode(db)) + ")";
        return false;
    };
    Transaction tx(db, begin_.get(), commit_.get(), rollback_.get());
    if (!tx.active()) return failed();
    if (clearAll_ && !Run(removeAll_.get())) {
        Log::Error(std::string("Failed to delete all keys: ") + sqlite3_errmsg(db));
        return failed();
    }
    // A failed write names its key; the transaction rolls back and every change stays marked.
    // Every run binds all of its statement's parameters, so the bindings (which point into our keys and
    // texts) are cleared once when the write ends rather than after every key.
    struct ClearBindings {
        sqlite3_stmt* upsert;
        sqlite3_stmt* remove;
        ~ClearBindings() {
            sqlite3_clear_bindings(upsert);
            sqlite3_clear_bindings(remove);
        }
    } clearBindings{upsert_.get(), remove_.get()};
    auto step = [&](sqlite3_stmt* s, const std::string& key) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc == SQLITE_DONE) return true;
        Log::Error("Failed to write key \"" + key + "\": " + sqlite3_errmsg(db));
        return false;
    };
    for (const std::string& key : deleted_) {
        sqlite3_bind_text(remove_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (!step(remove_.get(), key)) return failed();
    }
    if (pendingStale_) {
        // A changed key was deleted since: the list may point at it, so take the changed entries afresh.
        pending_.clear();
        for (auto& entry : values_)
            if (entry.second.changed) pending_.push_back(&entry);
        pendingStale_ = false;
    }
    for (const Values::value_type* changed : pending_) {
        const auto& [key, entry] = *changed;
        sqlite3_stmt* s = upsert_.get();
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const Value& v = entry.value;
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
        if (!step(s, key)) return failed();
    }
    return tx.Commit() || failed();
}

}  // namespace engine
