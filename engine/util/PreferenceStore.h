#pragma once
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Typed int, float and string values by key, kept in memory and written to one SQLite file by Save().
// A file that fails to open as a database or fails its integrity check is moved aside next to itself
// (never deleted) and the store starts empty. A sound file that cannot be written (a full disk, a
// read-only file) stays where it is: the store reads it and saves nothing this session. A file another process keeps locked is waited for (kBusyTimeoutMs); if it stays locked
// the store never writes to it, since it could not read what is there. Entries it cannot hold as their
// type (an int beyond the int range, text under a number, an unknown type code, a float that is not
// finite) stay on disk untouched unless the game writes or deletes their key. Main thread only.
class PreferenceStore {
public:
    static constexpr int kBusyTimeoutMs = 3000;

    // Loads file when it exists; a missing file is created by the first Save (or by Open).
    explicit PreferenceStore(std::filesystem::path file, int busyTimeoutMs = kBusyTimeoutMs);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Each getter returns def when the key is absent, holds another type or holds an entry the store
    // could not read as its type.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string def = {}) const;
    // Each setter replaces the key's value and type. A float that is not finite is refused (logged).
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);
    // Returns true when the key holds a value of any type (an unreadable entry on disk counts).
    bool HasKey(std::string_view key) const;
    // The bytes on disk of an entry the store could not read as its type (a blob or number under a
    // string, text under a number): what a caller keeps before it writes the key. nullopt when the
    // key holds a readable value, is absent, or was changed since it was read.
    std::optional<std::string> UnreadableBytes(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Every entry as "key|i|value", "key|f|value" or "key|s|value" (an entry the store cannot read:
    // "key|?"), sorted by key: the values as the game sees them, which a successful Save makes the
    // file's. The kill loop compares a killed store with the states a run announced this way.
    std::vector<std::string> Rows() const;
    // True when values changed since the last successful Save.
    bool dirty() const { return clearAll_ || changed_ > 0 || !deleted_.empty(); }
    // Writes every change since the last successful Save in one transaction (opening or creating the
    // file first). Returns false (logged) when the file could not be opened or written, and always while
    // the store is unusable; the changes stay pending so the next Save retries them.
    bool Save();
    // Called by Save just before it writes changes to the file, whoever asked for the save (the app
    // announces what it is about to write through it).
    void SetBeforeWrite(std::function<void()> hook) { beforeWrite_ = std::move(hook); }
    // Opens (creating when missing) the file now rather than at the first Save; false (logged) when the
    // store cannot be used. The app calls it at start so that a store it cannot save to is known at once.
    bool Open();
    // False when the store can never save this session (the file stayed locked, or could not be opened
    // or moved aside); problem() then says why.
    bool usable() const { return problem_.empty(); }
    bool locked() const { return locked_; }
    const std::string& problem() const { return problem_; }
    // Why the last Save failed ("cannot be written (database or disk is full, SQLITE_FULL)"); empty
    // after a successful one.
    const std::string& saveError() const { return saveError_.empty() ? problem_ : saveError_; }
    const std::filesystem::path& file() const { return file_; }

private:
    using Value = std::variant<int, float, std::string>;
    // The stored type codes; part of the file format.
    enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };
    struct DbClose {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalize {
        void operator()(sqlite3_stmt* s) const;
    };
    using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

    void Set(std::string_view key, Value value);
    // Opens the existing file (moving it aside when it fails its checks) or, with create, a new one;
    // reads its rows into the keys not changed in memory.
    bool OpenFile(bool create);
    bool Configure(std::string& problem);
    bool Check(std::string& problem, bool& damaged);
    bool Prepare();
    // Finalizes the prepared statements (they go before the connection they belong to).
    void FinalizeStatements();
    void LoadRows();
    void MoveAside(const std::string& problem);
    void MarkUnusable(std::string problem, bool locked);
    bool Write();

    std::filesystem::path file_;
    int busyTimeoutMs_;
    std::unique_ptr<sqlite3, DbClose> db_;
    // Prepared once per open file: begin, commit, rollback, update, delete one key, delete all.
    StatementPtr begin_, commit_, rollback_, upsert_, remove_, removeAll_;
    // A value in memory; `changed` until a save writes it. A set is a hash lookup and a flag, so that a
    // set plus a save costs about the raw statement's bind and step per key.
    struct Entry {
        Value value;
        bool changed = false;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    using Values = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
    Values values_;
    std::size_t changed_ = 0;  // entries of values_ marked changed
    // The changed entries in the order they were first changed (the map's nodes stay where they are).
    // The save writes them in that order: a game sets its keys in much the same order every time, and
    // SQLite's key index takes them about a tenth faster in a steady order than in the hash's. A changed
    // entry deleted leaves the list stale; the save then takes the changed entries from the map.
    std::vector<Values::value_type*> pending_;
    bool pendingStale_ = false;
    // Keys whose entry on disk could not be read as its type, with what is wrong with it.
    std::map<std::string, std::string, std::less<>> unreadable_;
    // Keys deleted since the last save (their rows go at the next one).
    std::set<std::string, std::less<>> deleted_;
    bool clearAll_ = false;
    bool locked_ = false;
    std::string problem_;
    std::string saveError_;
    std::function<void()> beforeWrite_;
};

}  // namespace engine
