/*
 * Runs the game binary as a child process and looks at its preference store from outside. Output
 * goes to files rather than pipes, so the child cannot stall on a full pipe and its text can be
 * read while it still runs. Ended() reaps without blocking and Wait() polls it up to a deadline;
 * once either has set ended_, the pid is no longer signalled or waited for.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

extern char** environ;

namespace reliability {
namespace fs = std::filesystem;

fs::path GameBinary() { return ANIMALGAME_BINARY; }
fs::path DemoScript() { return fs::path(ANIMALGAME_SOURCE_DIR) / "scripts" / "demo.script"; }
fs::path ContentDir() { return ANIMALGAME_CONTENT_DIR; }

TempDir::TempDir(const std::string& what) {
    path = fs::temp_directory_path() / ("reliability-" + what + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
}
TempDir::~TempDir() {
    // The overload with an error code does not throw on a failed removal, which would end the
    // program from a destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
}

namespace {
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// Exit code 3 gives 3 and death by SIGKILL gives -9, so a signal cannot be mistaken for an exit
// code.
int Decode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status); }
}  // namespace

GameProcess::GameProcess(const std::vector<std::string>& args, const fs::path& outDir) {
    static int serial = 0;
    // The pid keeps test processes apart and the serial keeps runs within one process apart, so
    // they can share outDir.
    const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(++serial);
    outFile_ = outDir / ("out-" + tag + ".txt");
    errFile_ = outDir / ("err-" + tag + ".txt");
    std::vector<std::string> argv{GameBinary().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    // These pointers lead into the strings of argv, which must stay unchanged until the spawn. The
    // list has to end with a null pointer.
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A failed start counts as already ended, so Wait() returns -2000 at once and nothing is sent
    // to pid -1, which kill() takes as every process it may signal.
    if (posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ) != 0) {
        pid_ = -1;
        ended_ = true;
        code_ = -2000;
    }
    posix_spawn_file_actions_destroy(&actions);
}

GameProcess::~GameProcess() {
    if (!ended_) {
        Kill();
        Wait();
    }
}

bool GameProcess::Ended() {
    if (ended_) return true;
    int status = 0;
    // With WNOHANG the call returns 0 while the child runs, leaving the state untouched.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        code_ = Decode(status);
    }
    return ended_;
}

int GameProcess::Wait(std::chrono::milliseconds timeout) {
    const auto due = std::chrono::steady_clock::now() + timeout;
    while (!Ended()) {
        if (std::chrono::steady_clock::now() > due) {
            Kill();
            // SIGKILL cannot be caught, so this wait blocks only briefly. The status is dropped,
            // and the caller sees -1000 instead of -9.
            int status = 0;
            ::waitpid(pid_, &status, 0);
            ended_ = true;
            code_ = -1000;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return code_;
}

void GameProcess::Kill() {
    // A reaped pid may be reused by the system, so an ended process must not be signalled.
    if (!ended_ && pid_ > 0) ::kill(pid_, SIGKILL);
}

std::string GameProcess::out() const { return ReadAll(outFile_); }
std::string GameProcess::err() const { return ReadAll(errFile_); }

std::string RunResult::summary() const {
    // The last match wins. If no newline follows, the count below is larger than the text and
    // substr stops at its end.
    const auto at = out.rfind("animalgame: ");
    if (at == std::string::npos) return {};
    return out.substr(at, out.find('\n', at) - at);
}

RunResult RunGame(const std::vector<std::string>& args, const fs::path& outDir, std::chrono::milliseconds timeout) {
    GameProcess game(args, outDir);
    const int code = game.Wait(timeout);
    return {code, game.out(), game.err()};
}

std::vector<std::string> StoreRows(const fs::path& file) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        // quote() writes the value as an SQL literal, so a number and text with the same digits
        // stay distinct.
        sqlite3_prepare_v2(db, "SELECT key || '|' || type || '|' || quote(value) FROM prefs", -1, &s, nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW) rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    // The handle needs closing even when the open failed, since SQLite usually allocates one
    // anyway.
    sqlite3_close(db);
    // The query sets no order, and callers compare whole lists.
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::string StoreSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string error;
    // The message belongs to the connection, so it is copied before the close. A missing file is
    // created here, unlike in StoreRows.
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) error = sqlite3_errmsg(db);
    char* message = nullptr;
    if (error.empty() && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
        error = message ? message : "error";
    sqlite3_free(message);
    sqlite3_close(db);
    return error;
}

}  // namespace reliability
