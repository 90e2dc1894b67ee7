// The kill loop: the game is killed (SIGKILL) again and again on one data folder, half the time at a
// random moment and half the time just as it writes its store, and every restart is checked: the store
// opens without complaint, nothing a completed save wrote is lost, and no save is half applied.
//
// The game announces each write with the progress it writes ("Saving progress: coins 210, level 1,
// kills 3, experience 46"). A kill can land inside that write, so afterwards the store must hold exactly
// the last announced progress or the one announced before it (which completed, or the game would have
// logged that it failed). Anything else is a lost or half-applied save.
//
// Besides, the game appends every state it is about to commit to a file (ANIMALGAME_STORE_SNAPSHOTS),
// and the killed store, every key of it, must equal the last of those states or the one before.
//
// ANIMALGAME_KILLS sets the number of kills (scripts/killloop runs 1,000); CI runs kDefaultKills on the
// demo and a third of that on each of the quest and the rich roads.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <optional>
#include <random>
#include <regex>
#include <thread>

#include "GameProcess.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"

namespace reliability {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kDefaultKills = 60;

int KillsWanted() {
    const char* env = std::getenv("ANIMALGAME_KILLS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : kDefaultKills;
}

struct Progress {
    int coins = 200, level = 1, kills = 0;
    float exp = 1.0f;
    bool operator==(const Progress&) const = default;
    std::string text() const {
        return "coins " + std::to_string(coins) + ", level " + std::to_string(level) + ", kills " +
               std::to_string(kills) + ", experience " + std::to_string(exp);
    }
};

std::vector<Progress> Announced(const std::string& out) {
    static const std::regex line(R"(Saving progress: coins (-?\d+), level (-?\d+), kills (-?\d+), experience (\S+))");
    std::vector<Progress> all;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        all.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]),
                       std::strtof((*it)[4].str().c_str(), nullptr)});
    return all;
}

// Opens the store as the next run would, and reads the progress; problems gathers what it logged.
Progress ReadStore(const fs::path& file, std::vector<std::string>& problems) {
    const int token = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        if (level != engine::LogLevel::Info) problems.emplace_back(text);
    });
    Progress p;
    {
        engine::PreferenceStore store(file);
        if (!store.usable()) problems.push_back("store unusable: " + store.problem());
        p = {store.GetInt("GameCoins", 200), store.GetInt("PlayerLevel", 1), store.GetInt("Game_Kill_All", 0),
             store.GetFloat("PlayerCurrentExp", 1.0f)};
    }
    engine::Log::RemoveSink(token);
    return p;
}

// Waits up to timeout for an event on the store's files (a write, or an open); false when none came.
bool AwaitStoreWrite(int inotifyFd, std::chrono::milliseconds timeout) {
    const auto due = std::chrono::steady_clock::now() + timeout;
    alignas(inotify_event) char buf[4096];
    while (std::chrono::steady_clock::now() < due) {
        pollfd p{inotifyFd, POLLIN, 0};
        if (::poll(&p, 1, 5) <= 0) continue;
        const ssize_t n = ::read(inotifyFd, buf, sizeof buf);
        for (ssize_t at = 0; at < n;) {
            auto* e = reinterpret_cast<inotify_event*>(buf + at);
            if (e->len > 0 && std::string_view(e->name).starts_with("prefs.sqlite")) return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    return false;
}

// The states a run announced through ANIMALGAME_STORE_SNAPSHOTS: the one it started from, then each
// one it was about to commit. A block cut short by the kill is dropped (its commit had not begun).
std::vector<std::vector<std::string>> Snapshots(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::vector<std::string>> all;
    std::vector<std::string> block;
    bool open = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "state") {
            block.clear();
            open = true;
        } else if (line == "end" && open) {
            all.push_back(block);
            open = false;
        } else if (open) {
            block.push_back(line);
        }
    }
    return all;
}

std::vector<std::string> StoreState(const fs::path& file) {
    engine::Log::SetConsoleEnabled(false);
    engine::PreferenceStore store(file);
    engine::Log::SetConsoleEnabled(true);
    return store.Rows();
}

std::string Differences(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::string out;
    for (const auto& row : a)
        if (std::find(b.begin(), b.end(), row) == b.end()) out += "\n  store only: " + row;
    for (const auto& row : b)
        if (std::find(a.begin(), a.end(), row) == a.end()) out += "\n  state only: " + row;
    return out;
}

// Kills the game `wanted` times on one data folder playing `script`, half at random moments and half
// just as it writes its store, and checks every restart: the store opens without complaint, holds
// exactly one of the states the run committed (the last one it announced, or the one before when the
// kill landed inside that commit), and its announced progress never goes back.
void RunKillLoop(const std::string& script, int wanted, int startCoins) {
    TempDir dir("killloop");
    const fs::path data = dir.path / "data", store = data / "prefs.sqlite", snapshots = dir.path / "states";
    const fs::path scriptFile = fs::path(ANIMALGAME_SOURCE_DIR) / "scripts" / script;
    std::mt19937 gen(20261227);
    int runs = 0, kills = 0, duringWrites = 0, exitedEarly = 0, announcedSaves = 0, states = 0;
    Progress last;
    if (startCoins != last.coins) {
        engine::PreferenceStore seed(store);
        seed.SetInt("GameCoins", startCoins);
        ASSERT_TRUE(seed.Save());
        last.coins = startCoins;
    }
    std::vector<std::string> lastState = StoreState(store);
    ::setenv("ANIMALGAME_STORE_SNAPSHOTS", snapshots.c_str(), 1);
    // A busy machine can let a run's writes come late; runs go on (boundedly) until a quarter of the
    // kills also landed just as the store was written.
    while (kills < wanted || (duringWrites < wanted / 4 && runs < 2 * wanted)) {
        ++runs;
        SCOPED_TRACE(script + " run " + std::to_string(runs));
        fs::remove(snapshots);
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC), opens = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        fs::create_directories(data);
        ::inotify_add_watch(watch, data.c_str(), IN_MODIFY | IN_CREATE);
        ::inotify_add_watch(opens, data.c_str(), IN_OPEN | IN_CREATE);
        GameProcess game({"--headless", "--seconds", "100000", "--seed", std::to_string(runs), "--script",
                          scriptFile.string(), "--data-dir", data.string()},
                         dir.path);
        const bool atWrite = runs % 2 == 0;
        bool hitWrite = false;
        // Timed from the store's opening at start, so that a slow build (the sanitizer one) is killed
        // in play too, not only while it loads.
        const bool opened = AwaitStoreWrite(opens, 8s);
        ::close(opens);
        if (atWrite && opened) {
            // Several writes in, so that kills also land in the middle of a run's later saves.
            const int skip = std::uniform_int_distribution<int>(0, 6)(gen);
            for (int i = 0; i <= skip && (hitWrite = AwaitStoreWrite(watch, 4s)); ++i) {
            }
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2000)(gen)));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1000)(gen)));
        }
        ::close(watch);
        if (game.Ended()) {
            ++exitedEarly;
            ADD_FAILURE() << "the game ended by itself with " << game.code() << ": " << game.err();
            break;
        }
        game.Kill();
        ASSERT_EQ(game.Wait(10s), -SIGKILL);
        ++kills;
        duringWrites += hitWrite ? 1 : 0;

        const std::string out = game.out(), err = game.err();
        EXPECT_EQ(err.find("Progress NOT saved"), std::string::npos) << err;
        const auto announced = Announced(out);
        announcedSaves += static_cast<int>(announced.size());
        std::vector<std::string> problems;
        const Progress now = ReadStore(store, problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        for (const auto& e : fs::directory_iterator(data))
            EXPECT_FALSE(e.path().filename().string().starts_with("prefs.sqlite.corrupt")) << e.path();
        // The last announced save, or the one before it (the run's start when it announced only one).
        const Progress latest = announced.empty() ? last : announced.back();
        const Progress before = announced.size() >= 2 ? announced[announced.size() - 2] : last;
        EXPECT_TRUE(now == latest || now == before)
            << "store holds " << now.text() << "; last announced " << latest.text() << ", before it " << before.text();
        EXPECT_GE(now.kills, last.kills);
        EXPECT_GE(now.level, last.level);

        // Every key, not just the progress: the whole store is one committed state.
        const std::vector<std::string> state = StoreState(store);
        auto blocks = Snapshots(snapshots);
        states += static_cast<int>(blocks.size());
        if (blocks.empty()) blocks.push_back(lastState);  // killed before it announced its start
        const auto& newest = blocks.back();
        const auto& previous = blocks.size() >= 2 ? blocks[blocks.size() - 2] : lastState;
        EXPECT_TRUE(state == newest || state == previous)
            << "the store is no state the run committed; against the last one:" << Differences(state, newest)
            << "\nagainst the one before:" << Differences(state, previous);
        if (testing::Test::HasFailure()) break;
        last = now;
        lastState = state;
    }
    ::unsetenv("ANIMALGAME_STORE_SNAPSHOTS");
    std::printf("kill loop (%s): %d runs, %d kills (%d just as the store was written), %d saves announced, "
                "%d states compared, %d values lost, ended with %s\n",
                script.c_str(), runs, kills, duringWrites, announcedSaves, states,
                testing::Test::HasFailure() ? 1 : 0, last.text().c_str());
    EXPECT_EQ(exitedEarly, 0);
    EXPECT_GE(duringWrites, wanted / 4);
}

TEST(KillLoop, a_game_killed_at_random_moments_and_during_writes_loses_nothing_it_saved) {
    RunKillLoop("demo.script", KillsWanted(), 200);
}

// The quest road (a kill that finishes a quest, the claim) and a road through skins, the daily
// reward, the bag, the shop and the quests (it needs coins for the skins).
TEST(KillLoop, the_quest_and_the_rich_roads_killed_anywhere_leave_a_committed_state) {
    const int wanted = std::max(8, KillsWanted() / 3);
    RunKillLoop("quest.script", wanted, 200);
    if (testing::Test::HasFailure()) return;
    RunKillLoop("rich.script", wanted, 5000);
}

// The store alone, killed while it saves without pause: every save sets all its keys to one
// generation, so a save applied in part shows as keys of two generations.
TEST(KillLoop, a_store_killed_mid_save_holds_exactly_one_completed_save) {
    TempDir dir("storekill");
    const fs::path file = dir.path / "prefs.sqlite";
    constexpr int kKeys = 40, kKills = 30;
    std::mt19937 gen(7);
    int generation = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            engine::Log::SetConsoleEnabled(false);
            engine::PreferenceStore store(file);
            for (int g = generation + 1;; ++g) {
                for (int k = 0; k < kKeys; ++k) store.SetInt("k" + std::to_string(k), g);
                store.SetString("text", std::string(3000, static_cast<char>('a' + g % 26)));
                store.SetInt("generation", g);
                if (!store.Save()) ::_exit(3);
                if (::write(pipeFds[1], &g, sizeof g) != sizeof g) ::_exit(4);
            }
        }
        ::close(pipeFds[1]);
        // One save in, so that every round adds a generation; then a kill at any point of the next ones.
        int acked = generation, g = 0;
        if (::read(pipeFds[0], &g, sizeof g) == sizeof g) acked = g;
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(gen)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);
        while (::read(pipeFds[0], &g, sizeof g) == sizeof g) acked = g;
        ::close(pipeFds[0]);

        std::vector<std::string> problems;
        const int token = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
            if (level != engine::LogLevel::Info) problems.emplace_back(text);
        });
        engine::PreferenceStore store(file);
        engine::Log::RemoveSink(token);
        ASSERT_TRUE(problems.empty()) << problems.front();
        const int stored = store.GetInt("generation", 0);
        ASSERT_TRUE(stored == acked || stored == acked + 1) << "stored " << stored << ", acknowledged " << acked;
        for (int k = 0; k < kKeys; ++k) ASSERT_EQ(store.GetInt("k" + std::to_string(k)), stored) << k;
        if (stored > 0) ASSERT_EQ(store.GetString("text"), std::string(3000, static_cast<char>('a' + stored % 26)));
        generation = stored;
    }
    EXPECT_GE(generation, kKills);
}

}  // namespace
}  // namespace reliability
