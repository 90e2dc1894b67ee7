#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace reliability {

// The game binary under test and the checkout's demo script.
std::filesystem::path GameBinary();
std::filesystem::path DemoScript();
std::filesystem::path ContentDir();

// A fresh temporary folder, removed with the object.
struct TempDir {
    explicit TempDir(const std::string& what);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path;
};

// One run of the game binary with its output captured in files.
class GameProcess {
public:
    // Starts the game with args; its stdout and stderr go to files in outDir.
    GameProcess(const std::vector<std::string>& args, const std::filesystem::path& outDir);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Waits for the end; returns the exit code, or -signal, or -1000 when it outlived timeout (then killed).
    int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(120));
    // True once the process ended (reaping it); code() then holds the result.
    bool Ended();
    void Kill();
    int code() const { return code_; }
    std::string out() const;
    std::string err() const;

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int code_ = 0;
    std::filesystem::path outFile_, errFile_;
};

struct RunResult {
    int code;
    std::string out, err;
    // The summary line ("animalgame: ..."), or empty.
    std::string summary() const;
};
// Runs the game to its end.
RunResult RunGame(const std::vector<std::string>& args, const std::filesystem::path& outDir,
                  std::chrono::milliseconds timeout = std::chrono::seconds(120));

// Every row of a store file as "key|type|quote(value)", sorted; empty when it cannot be read.
std::vector<std::string> StoreRows(const std::filesystem::path& file);
// Runs SQL on a store file through a connection of the test's own; returns the error or "".
std::string StoreSql(const std::filesystem::path& file, const std::string& sql);

}  // namespace reliability
