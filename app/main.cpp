// animalgame: opens the first scene and runs the frame loop, headless by default.
//
// Exit codes: 0 the run did its job and its progress is saved; 1 it ran but something failed (progress
// not saved, the configuration unreadable, a scene that failed to build); 2 a bad command line or input
// script; 3 another copy of the game is using the data folder.
#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Script/PlayerPrefsKey.h"
#include "content/Content.h"
#include "engine/app/App.h"
#include "engine/app/AppAutosave.h"
#include "engine/core/Runtime.h"
#include "engine/display/Window.h"
#include "engine/input/InputScript.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/util/DataFolder.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"
#include "engine/util/PreferenceStore.h"

namespace {
constexpr int kExitFailed = 1, kExitUsage = 2, kExitFolderInUse = 3;
// Option ranges. The pacing sleep waits up to unscaled time / speed, which must stay far inside the
// clock's range.
constexpr double kMaxSeconds = 1e7;
constexpr double kMinSpeed = 0.01, kMaxSpeed = 1e4;
constexpr double kMaxPacingWait = 1e9;  // s
// A frame count beyond this would never end in any sensible time.
constexpr long long kMaxFrames = 1'000'000'000;

// A whole decimal number (digits only, an optional leading minus) within [lo, hi]; hexadecimal,
// octal, exponents, blanks and numbers beyond the range are refused.
std::optional<long long> WholeNumber(const std::string& text, long long lo, long long hi) {
    long long v = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || (text.size() > 1 && text[0] == '0') || (text.size() > 2 && text.starts_with("-0"))) return std::nullopt;
    auto [at, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || at != end || v < lo || v > hi) return std::nullopt;
    return v;
}

int Refuse(const std::string& message) {
    std::fprintf(stderr, "animalgame: %s\n", message.c_str());
    return kExitUsage;
}

std::string Number(double v) { return engine::DoubleToString(v); }

// The progress the summary and the save lines report.
struct Progress {
    int coins, level, kills;
    float exp;
    static Progress Now() {
        return {game::PlayerPrefsKey::GetGameCoins(), game::PlayerPrefsKey::PlayerLevel(),
                game::PlayerPrefsKey::KillEnemy(), game::PlayerPrefsKey::PlayerCurrentExp()};
    }
};
// The command line, checked.
struct Options {
    bool window = false;
    bool fullscreen = false;
    std::string dataDir, contentDir, script;
    std::string screenshot, screenshotScene;  // window runs: a PNG of the view, taken once that scene shows
    int windowWidth = 1280, windowHeight = 720;
    bool windowSizeGiven = false;
    std::uint32_t seed = 0;
    long long frames = 0;
    double seconds = 0, speed = 0;
    engine::LogLevel logLevel = engine::LogLevel::Info;
};

// Reads and checks the command line; returns an exit code when the run must not go on.
std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"animalgame: roam the world as an animal"};
    bool headless = false;
    std::string logLevel = "info", seedText, framesText;
    cli.add_flag("--headless", headless, "Run without a window (the default where there is no display)");
    cli.add_flag("--window", o.window, "Run in a window");
    cli.add_flag("--fullscreen", o.fullscreen, "Run in a borderless fullscreen window (F11 switches back)");
    cli.add_option("--data-dir", o.dataDir, "Folder for saved progress (default: the user's data folder)");
    cli.add_option("--content-dir", o.contentDir, "The content folder (default: the build's own)");
    auto* seedOption = cli.add_option("--seed", seedText, "Seed of the random generator (0 to 4294967295)");
    auto* framesOption = cli.add_option("--frames", framesText, "Stop after this many frames (1 to 1000000000)");
    auto* secondsOption = cli.add_option("--seconds", o.seconds, "Stop after this much simulated time");
    cli.add_option("--speed", o.speed, "Headless pacing: simulated seconds per real second (0: as fast as possible)");
    cli.add_option("--script", o.script, "An input script to play (waits, key holds, moves, taps)");
    cli.add_option("--log-level", logLevel, "debug, info, warning or error");
    std::string windowSize;
    cli.add_option("--window-size", windowSize, "With --window: its size in pixels, WIDTHxHEIGHT (default 1280x720)");
    cli.add_option("--screenshot", o.screenshot, "With --window: write a PNG of the window at the end of the run");
    cli.add_option("--screenshot-scene", o.screenshotScene,
                   "With --screenshot: take it 3 s after this scene opened, then end the run");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help answers 0; every other parse error (an unknown option, a missing or repeated value,
        // an extra argument, a value of the wrong form) is a bad command line.
        const int code = cli.exit(e);
        return code == 0 ? 0 : kExitUsage;
    }

    if (!windowSize.empty()) {
        int w = 0, h = 0;
        char x = 0, rest = 0;
        if (std::sscanf(windowSize.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 320 || w > 7680 ||
            h < 240 || h > 4320)
            return Refuse("--window-size must be WIDTHxHEIGHT, 320x240 to 7680x4320, not '" + windowSize + "'");
        o.windowWidth = w;
        o.windowHeight = h;
        o.windowSizeGiven = true;
    }
    if (!engine::Log::ParseLevel(logLevel, o.logLevel))
        return Refuse("--log-level must be debug, info, warning or error, not '" + logLevel + "'");
    const bool framesGiven = framesOption->count() > 0, secondsGiven = secondsOption->count() > 0;
    if (seedOption->count() > 0) {
        const auto seed = WholeNumber(seedText, 0, std::numeric_limits<std::uint32_t>::max());
        if (!seed) return Refuse("--seed must be a whole decimal number from 0 to 4294967295, not '" + seedText + "'");
        o.seed = static_cast<std::uint32_t>(*seed);
    }
    if (framesGiven) {
        const auto frames = WholeNumber(framesText, 1, kMaxFrames);
        if (!frames)
            return Refuse("--frames must be a whole decimal number of at least 1 and at most " + std::to_string(kMaxFrames) +
                          ", not '" + framesText + "'");
        o.frames = *frames;
    }
    if (secondsGiven && !(std::isfinite(o.seconds) && o.seconds > 0 && o.seconds <= kMaxSeconds))
        return Refuse("--seconds must be a number above 0 and at most " + Number(kMaxSeconds) + ", not " +
                      Number(o.seconds));
    if (!(o.speed == 0 || (std::isfinite(o.speed) && o.speed >= kMinSpeed && o.speed <= kMaxSpeed)))
        return Refuse("--speed must be 0 (as fast as possible) or a number from " + Number(kMinSpeed) + " to " +
                      Number(kMaxSpeed) + ", not " + Number(o.speed));
    engine::Log::SetConsoleLevel(o.logLevel);
    if (o.fullscreen && headless) return Refuse("--fullscreen needs a window, not --headless");
    if (o.fullscreen) o.window = true;
    if (!o.screenshot.empty() && !o.window) return Refuse("--screenshot needs --window");
    if (!o.screenshotScene.empty() && o.screenshot.empty()) return Refuse("--screenshot-scene needs --screenshot");
    // A window plays until it is closed; headless runs need an end.
    if (!o.window && !framesGiven && !secondsGiven && o.speed == 0) {
        engine::Log::Warning("Neither --frames nor --seconds given: running 10 simulated seconds");
        o.seconds = 10;
    }
    return std::nullopt;
}

// A window's frames: real time between frames (at most kMaxWindowStep), at most kWindowFps a second.
constexpr double kWindowFps = 60;
constexpr float kMaxWindowStep = 0.1f;  // s; a stall (a scene build) does not become one huge step
constexpr double kScreenshotDelay = 3;  // s of game time after the screenshot scene opened

// Runs window frames until the frame or time limit, a quit or the screenshot; returns how many ran.
long long RunWindowFrames(engine::Runtime& runtime, engine::Window& window, const Options& o, bool& shotFailed) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    long long ran = 0;
    double sceneSince = -1;
    while (!engine::App::quitRequested()) {
        if (o.frames > 0 && ran >= o.frames) break;
        if (o.seconds > 0 && runtime.time().time >= o.seconds) break;
        if (!o.screenshotScene.empty() && engine::Scenes::ActiveSceneName() == o.screenshotScene) {
            if (sceneSince < 0) sceneSince = runtime.time().time;
            if (runtime.time().time - sceneSince >= kScreenshotDelay) break;
        }
        const auto now = Clock::now();
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), kMaxWindowStep);
        last = now;
        runtime.Step(dt);
        ++ran;
        std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / kWindowFps)));
    }
    if (!o.screenshot.empty()) {
        if (!o.screenshotScene.empty() && sceneSince < 0) {
            engine::Log::Error("No screenshot: the scene \"" + o.screenshotScene + "\" never opened");
            shotFailed = true;
            return ran;
        }
        window.CaptureNextFrame();
        runtime.Step(0);
        ++ran;
        shotFailed = !window.SaveCaptured(o.screenshot);
        if (!shotFailed) engine::Log::Info("Screenshot written to " + o.screenshot);
    }
    return ran;
}

// Runs frames until the frame or time limit or a quit; returns how many ran.
long long RunFrames(engine::Runtime& runtime, const Options& o) {
    const auto start = std::chrono::steady_clock::now();
    long long ran = 0;
    while (!engine::App::quitRequested()) {
        if (o.frames > 0 && ran >= o.frames) break;
        if (o.seconds > 0 && runtime.time().time >= o.seconds) break;
        if (o.speed == 0) {
            // Unpaced runs are deterministic: the game holds still while a scene prepares on its worker
            // thread, so the machine's load never decides how many frames that takes.
            while (runtime.scenes().preparing()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        runtime.Step();
        ++ran;
        if (o.speed > 0) {
            const double wait = std::min(runtime.time().unscaledTime / o.speed, kMaxPacingWait);
            std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                      std::chrono::duration<double>(wait)));
        }
    }
    return ran;
}

// Appends the store's state as one block ("state" line, its rows, "end" line) in a single write.
void AppendSnapshot(const std::string& file, const engine::PreferenceStore& prefs) {
    std::string block = "state\n";
    for (const std::string& row : prefs.Rows()) block += row + "\n";
    block += "end\n";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
        engine::Log::Error("Failed to append the store's state to \"" + file + "\"");
    if (fd >= 0) ::close(fd);
}

// The one summary line of a finished run: what it gained, whether its progress is saved, what failed.
void PrintSummary(engine::Runtime& runtime, long long ran, const Progress& before, bool saved,
                  const std::vector<std::string>& failures) {
    std::string progress = saved ? "saved" : "NOT saved";
    if (!saved && !runtime.prefs().saveError().empty())
        progress += " (the preference store " + runtime.prefs().saveError() + ")";
    std::string problems;
    for (const std::string& f : failures) problems += (problems.empty() ? "; FAILED: " : "; ") + f;
    const Progress after = Progress::Now();
    std::printf("animalgame: %lld frames, %.2f s simulated, scene \"%s\", coins %+d, level %+d, kills %+d, progress %s%s\n",
                ran, runtime.time().time, engine::Scenes::ActiveSceneName().c_str(), after.coins - before.coins,
                after.level - before.level, after.kills - before.kills, progress.c_str(), problems.c_str());
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
    // Whole lines reach a pipe or file even when the game is killed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options o;
    if (auto code = ParseOptions(argc, argv, o)) return *code;

    std::optional<engine::InputScript::Parsed> parsed;
    if (!o.script.empty()) {
        parsed = engine::InputScript::ParseFile(o.script);
        if (!parsed->ok()) return Refuse(parsed->error->message());
    }

    // One game per data folder: a second copy would save over the first one's progress.
    if (!o.dataDir.empty()) engine::DataFolder::Set(o.dataDir);
    bool inUse = false;
    if (!engine::DataFolder::Lock(&inUse)) {
        if (inUse) return kExitFolderInUse;
        // A folder that is read-only or cannot be made: nothing of this run could be saved.
        std::printf("animalgame: 0 frames, progress NOT saved; FAILED: the data folder \"%s\" cannot be used "
                    "(it cannot be created or written)\n",
                    engine::DataFolder::Path().string().c_str());
        return kExitFailed;
    }

    std::vector<std::string> failures;
    engine::RuntimeOptions options;
    options.dataDir = engine::DataFolder::Path();
    options.contentDir = o.contentDir;
    options.seed = o.seed;
    // Unpaced headless runs repeat exactly: nothing of a scene's preparation overlaps a frame, and no
    // wall clock times anything (see the autosave below).
    const bool unpaced = !o.window && o.speed == 0;
    options.waitForScenePreparation = unpaced;
    engine::Runtime runtime(options);
    if (!engine::App::configProblem().empty()) failures.push_back(engine::App::configProblem());
    // Without its data assets no scene can be built: the run could only idle in an empty world.
    {
        std::error_code ec;
        const std::filesystem::path resources = engine::Resources::Root();
        if (!std::filesystem::is_directory(resources, ec)) {
            const std::string why = "the content folder \"" + runtime.options().contentDir.string() + "\" has no folder \"" +
                                    resources.string() + "\"" +
                                    (std::filesystem::exists(resources, ec) ? " (it is a file)" : "");
            engine::Log::Error("Cannot play: " + why);
            std::printf("animalgame: 0 frames, progress NOT saved; FAILED: %s\n", why.c_str());
            return kExitFailed;
        }
    }
    content::RegisterAll();

    // Known at once rather than at quit: a store that cannot be saved to means playing without saving.
    engine::PreferenceStore& prefs = runtime.prefs();
    if (!prefs.Open())
        engine::Log::Error("Playing without saving: the preference store \"" + prefs.file().string() + "\" " +
                           (prefs.problem().empty() ? std::string("cannot be opened") : prefs.problem()));

    auto names = engine::Scenes::Names();
    if (names.empty()) {
        engine::Log::Error("No scene is registered");
        return kExitFailed;
    }
    std::shared_ptr<engine::InputScriptRun> scriptRun;
    if (parsed) scriptRun = engine::InputScript::Run(std::move(parsed->steps));
    // Progress before the run, for the gains the summary reports.
    const Progress before = Progress::Now();

    // The line before each write, whoever asks for it (the autosave, the quit, the inventory's own
    // saves), lets a watcher (the kill loop) know what the store holds after it.
    // With ANIMALGAME_STORE_SNAPSHOTS set (the kill loop), every state the store is about to commit, and
    // the one it started from, is appended to that file first, whole, so that a store killed at any
    // moment can be compared with the states the run committed.
    const char* snapshots = std::getenv("ANIMALGAME_STORE_SNAPSHOTS");
    const std::string snapshotFile = snapshots ? snapshots : "";
    if (!snapshotFile.empty()) AppendSnapshot(snapshotFile, prefs);
    prefs.SetBeforeWrite([&prefs, snapshotFile] {
        const Progress p = Progress::Now();
        engine::Log::Info("Saving progress: coins " + std::to_string(p.coins) + ", level " +
                          std::to_string(p.level) + ", kills " + std::to_string(p.kills) + ", experience " +
                          engine::FloatToString(p.exp));
        if (!snapshotFile.empty()) AppendSnapshot(snapshotFile, prefs);
    });
    engine::AppAutosave autosave(runtime, {}, [](bool saved) {
        if (!saved) engine::Log::Error("Progress NOT saved");
    });
    autosave.UseWallClock(!unpaced);

    // The window backend draws the rendering model and feeds input; without a display the run goes on
    // headless, as the README's command does on a machine without one.
    std::unique_ptr<engine::Window> window;
    if (o.window) {
        std::string problem;
        engine::WindowOptions look;
        look.fullscreen = o.fullscreen;
        look.width = o.windowWidth;
        look.height = o.windowHeight;
        // A screenshot, or a size asked for, is always of that window; a player's window keeps its size
        // and place.
        if (o.screenshot.empty() && !o.windowSizeGiven) look.placeFile = engine::DataFolder::Path() / "window.json";
        window = engine::Window::Open(runtime, look, problem);
        if (!window) {
            engine::Log::Warning("--window: " + problem + "; running headless");
            if (!o.screenshot.empty()) failures.push_back("no screenshot without a display");
            if (o.frames == 0 && o.seconds == 0 && o.speed == 0) o.seconds = 10;
        }
    }

    runtime.scenes().Load(names.front());
    runtime.Step(0);  // the first scene opens at the end of this frame
    bool shotFailed = false;
    const long long ran = window ? RunWindowFrames(runtime, *window, o, shotFailed) : RunFrames(runtime, o);
    if (shotFailed) failures.push_back("the screenshot was not written");
    runtime.onPause.Invoke(true);
    const bool saved = autosave.SaveNow();
    for (const std::string& f : runtime.scenes().buildFailures()) failures.push_back("scene " + f + " failed to build");
    PrintSummary(runtime, ran, before, saved, failures);
    return saved && failures.empty() ? 0 : kExitFailed;
}
