#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace engine {

// Typed int, float and string values by key, kept in memory and written to one SQLite file by Save().
// A file that cannot be read as a store is moved aside next to itself (never deleted) and the store
// starts empty. Main thread only.
class PreferenceStore {
public:
    // Loads file when it exists; a missing file is created by the first Save.
    explicit PreferenceStore(std::filesystem::path file);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Each getter returns def when the key is absent or holds another type.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string def = {}) const;
    // Each setter replaces the key's value and type.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);
    // Returns true when the key holds a value of any type.
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes every change since the last successful Save in one transaction. Returns false (logged)
    // when nothing could be written; the changes stay pending so the next Save retries them.
    bool Save();
    const std::filesystem::path& file() const { return file_; }

private:
    using Value = std::variant<int, float, std::string>;
    struct DbClose {
        void operator()(sqlite3* db) const;
    };

    void Set(std::string_view key, Value value);
    // Opens the existing file (moving it aside when it fails its checks) or, with create, a new one.
    bool Open(bool loadRows, bool create);
    bool Check(std::string& problem);
    void LoadRows();
    void MoveAside(const std::string& problem);
    bool Write();

    std::filesystem::path file_;
    std::unique_ptr<sqlite3, DbClose> db_;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;
    bool clearAll_ = false;
};

}  // namespace engine
