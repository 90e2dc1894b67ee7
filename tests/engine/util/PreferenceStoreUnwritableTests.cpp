// A sound store that cannot be written (a full disk, a read-only file) is no damaged store: it stays
// where it is with every byte, the session says why it cannot save, and the next start reads it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

class UnwritableStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("prefs-unwritable-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        file_ = dir_ / "prefs.sqlite";
        PreferenceStore store(file_);
        store.SetInt("GameCoins", 202);
        store.SetInt("Game_Kill_All", 1);
        ASSERT_TRUE(store.Save());
    }
    void TearDown() override {
        std::system(("chattr -i '" + file_.string() + "' 2>/dev/null").c_str());
        std::error_code ec;
        fs::permissions(file_, fs::perms::owner_all, ec);
        fs::remove_all(dir_);
    }
    // Runs body in a child process whose files may not grow past maxFileBytes (a disk that is full as
    // far as the store is concerned); returns what the child wrote to its pipe.
    static std::string InFullDisk(rlim_t maxFileBytes, void (*body)(const fs::path&, int), const fs::path& file) {
        int fds[2];
        if (::pipe(fds) != 0) return "no pipe";
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{maxFileBytes, maxFileBytes};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            Log::SetConsoleEnabled(false);
            body(file, fds[1]);
            ::_exit(0);
        }
        ::close(fds[1]);
        std::string out;
        char buf[512];
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return out;
    }
    void ExpectIntactAndAlone(const std::set<std::string>& before) {
        EXPECT_EQ(Names(dir_), before);
        std::vector<std::string> errors;
        const int token = Log::AddSink([&](LogLevel level, std::string_view line) {
            if (level >= LogLevel::Warning) errors.emplace_back(line);
        });
        PreferenceStore next(file_);
        Log::RemoveSink(token);
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(next.GetInt("GameCoins"), 202);
        EXPECT_EQ(next.GetInt("Game_Kill_All"), 1);
        // ...and takes saves again.
        next.SetInt("GameCoins", 203);
        EXPECT_TRUE(next.Save());
        next.SetInt("GameCoins", 202);
        EXPECT_TRUE(next.Save());
    }

    fs::path dir_, file_;
};

void Report(int fd, const std::string& text) {
    if (::write(fd, text.data(), text.size()) < 0) ::_exit(9);
}

TEST_F(UnwritableStoreTest, a_full_disk_keeps_the_store_in_place_and_says_why_the_save_failed) {
    const std::set<std::string> before = Names(dir_);
    // No file may grow at all: the store cannot even make its shared-memory index.
    const std::string atOpen = InFullDisk(0, [](const fs::path& file, int fd) {
        PreferenceStore store(file);
        store.SetInt("GameCoins", 204);
        Report(fd, std::string(store.Save() ? "saved" : "not saved") + "|" + store.saveError());
    }, file_);
    EXPECT_TRUE(atOpen.starts_with("not saved|cannot be written (")) << atOpen;
    EXPECT_TRUE(atOpen.find("SQLITE_") != std::string::npos) << atOpen;
    ExpectIntactAndAlone(before);

    // Room for the index but not for a large write: the store opens and its save fails.
    const std::string atSave = InFullDisk(64 * 1024, [](const fs::path& file, int fd) {
        PreferenceStore store(file);
        Report(fd, std::to_string(store.GetInt("GameCoins")) + "|");
        store.SetInt("GameCoins", 204);
        store.SetString("big", std::string(512 * 1024, 'x'));
        Report(fd, std::string(store.Save() ? "saved" : "not saved") + "|" + store.saveError());
    }, file_);
    // A file-size limit shows as an I/O error, a full disk as SQLITE_FULL.
    EXPECT_TRUE(atSave.starts_with("202|not saved|cannot be written (")) << atSave;
    EXPECT_TRUE(atSave.find("SQLITE_") != std::string::npos) << atSave;
    ExpectIntactAndAlone(before);
}

TEST_F(UnwritableStoreTest, a_read_only_store_is_read_kept_in_place_and_never_saved_to) {
    const std::set<std::string> before = Names(dir_);
    // Root may write any file it can open, so the file is made immutable for it instead.
    const bool root = ::geteuid() == 0;
    if (root) {
        if (std::system(("chattr +i '" + file_.string() + "' 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << "this file system cannot make a file immutable";
    } else {
        fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read);
    }
    std::vector<std::string> errors;
    const int token = Log::AddSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    {
        PreferenceStore store(file_);
        EXPECT_EQ(store.GetInt("GameCoins"), 202);
        EXPECT_FALSE(store.Open());
        EXPECT_FALSE(store.usable());
        EXPECT_TRUE(store.problem().starts_with("cannot be written (")) << store.problem();
        EXPECT_NE(store.problem().find("SQLITE_READONLY"), std::string::npos) << store.problem();
        store.SetInt("GameCoins", 204);
        EXPECT_FALSE(store.Save());
    }
    Log::RemoveSink(token);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("stays where it is"), std::string::npos) << errors[0];
    if (root) std::system(("chattr -i '" + file_.string() + "'").c_str());
    else fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    ExpectIntactAndAlone(before);
}

}  // namespace
}  // namespace engine
