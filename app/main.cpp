// animalgame: opens the first scene and runs the frame loop, headless by default.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "Script/PlayerPrefsKey.h"
#include "content/Content.h"
#include "engine/app/App.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputScript.h"
#include "engine/scene/Scenes.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"

int main(int argc, char** argv) {
    CLI::App cli{"animalgame: roam the world as an animal"};
    bool headless = false, window = false;
    std::string dataDir, contentDir, logLevel = "info", script;
    std::uint32_t seed = 0;
    long long frames = 0;
    double seconds = 0, speed = 0;
    cli.add_flag("--headless", headless, "Run without a window (the default where there is no display)");
    cli.add_flag("--window", window, "Run in a window");
    cli.add_option("--data-dir", dataDir, "Folder for saved progress (default: the user's data folder)");
    cli.add_option("--content-dir", contentDir, "The content folder (default: the build's own)");
    cli.add_option("--seed", seed, "Seed of the random generator");
    cli.add_option("--frames", frames, "Stop after this many frames");
    cli.add_option("--seconds", seconds, "Stop after this much simulated time");
    cli.add_option("--speed", speed, "Headless pacing: simulated seconds per real second (0: as fast as possible)");
    cli.add_option("--script", script, "An input script to play (waits, key holds, moves, taps)");
    cli.add_option("--log-level", logLevel, "debug, info, warning or error");
    CLI11_PARSE(cli, argc, argv);

    engine::LogLevel level;
    if (!engine::Log::ParseLevel(logLevel, level)) {
        std::fprintf(stderr, "Unknown log level '%s' (info, warning or error)\n", logLevel.c_str());
        return 2;
    }
    engine::Log::SetConsoleLevel(level);
    if (window) engine::Log::Warning("The window backend is not part of this build; running headless");
    (void)headless;
    if (frames <= 0 && seconds <= 0 && speed <= 0) {
        engine::Log::Warning("Neither --frames nor --seconds given: running 10 simulated seconds");
        seconds = 10;
    }

    engine::RuntimeOptions options;
    options.dataDir = dataDir;
    options.contentDir = contentDir;
    options.seed = seed;
    engine::Runtime runtime(options);
    content::RegisterAll();

    auto names = engine::Scenes::Names();
    if (names.empty()) {
        engine::Log::Error("No scene is registered");
        return 1;
    }
    std::shared_ptr<engine::InputScriptRun> scriptRun;
    if (!script.empty()) {
        auto parsed = engine::InputScript::ParseFile(script);
        if (!parsed.ok()) {
            engine::Log::Error(parsed.error->message());
            return 2;
        }
        scriptRun = engine::InputScript::Run(std::move(parsed.steps));
    }
    // Progress before the run, for the gains the summary reports.
    const int coinsBefore = game::PlayerPrefsKey::GetGameCoins();
    const int levelBefore = game::PlayerPrefsKey::PlayerLevel();
    const int killsBefore = game::PlayerPrefsKey::KillEnemy();

    runtime.scenes().Load(names.front());
    runtime.Step(0);  // the first scene opens at the end of this frame

    auto start = std::chrono::steady_clock::now();
    long long ran = 0;
    while (!engine::App::quitRequested()) {
        if (frames > 0 && ran >= frames) break;
        if (seconds > 0 && runtime.time().time >= seconds) break;
        runtime.Step();
        ++ran;
        if (speed > 0) {
            auto due = start + std::chrono::duration<double>(runtime.time().unscaledTime / speed);
            std::this_thread::sleep_until(due);
        } else if (runtime.scenes().preparing()) {
            // Unpaced frames would run far ahead of a scene preparing on its worker thread and spend
            // minutes of game time on the loading screen; keep to real time until it is ready.
            std::this_thread::sleep_for(std::chrono::duration<double>(options.frameStep));
        }
    }
    runtime.onPause.Invoke(true);
    bool saved = runtime.prefs().Save();
    std::printf("animalgame: %lld frames, %.2f s simulated, scene \"%s\", coins %+d, level %+d, kills %+d, progress %s\n",
                ran, runtime.time().time, engine::Scenes::ActiveSceneName().c_str(),
                game::PlayerPrefsKey::GetGameCoins() - coinsBefore, game::PlayerPrefsKey::PlayerLevel() - levelBefore,
                game::PlayerPrefsKey::KillEnemy() - killsBefore, saved ? "saved" : "NOT saved");
    return saved ? 0 : 1;
}
