// checkscreens: opens every screen and panel of the game headless, as a player's taps would, in each
// language at each screen size (and the phone size once more with a notch's safe area), and prints what the layout check finds (overlapping controls, texts
// that do not fit, things off the screen), one line each. Prints nothing and exits 0 when all is well;
// exits 1 on any finding (or a screen that could not be opened), 2 on a bad command line.
//
//   checkscreens [--content-dir DIR] [--only LABEL]
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Script/PlayerPrefsKey.h"
#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputScript.h"
#include "engine/render/Screen.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/TextLayout.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"
#include "packages/loc/Localization.h"

namespace {

// Two numbers give a screen without a notch, since notch defaults to 0; only a third number adds
// the inset.
struct Size {
    int width, height;
    int notch = 0;  // pixels of the safe area's inset at the left and right (a phone held sideways)
};
constexpr Size kSizes[] = {{1280, 720}, {1920, 1080}, {2400, 1080}, {2400, 1080, 88}, {1024, 768}};
constexpr Size kTapSize{1920, 1080};  // taps find their way at the reference size

// One screen: the taps that open it from the previous state, and those that leave it again. A
// screen whose first tap has no active object is skipped when it is optional (an offer that only
// shows while a video is ready).
struct ScreenStep {
    // Printed with each finding and compared whole with --only, so the text must match exactly,
    // "HUD: bag" and not "bag".
    const char* label;
    // Tapped in order; once a target is missing, the remaining ones are skipped.
    std::vector<std::string> open;
    // Tapped in full even when opening failed, so a half-opened screen is still left before the
    // next step.
    std::vector<std::string> close;
    bool optional = false;
};

// The order matters, because every step starts from the state the one before it left. An empty
// close list leaves the tab or panel open on purpose: "map panel" stays up for the unlock dialog,
// and the last step taps its way back out, so the menu is checked again after the return.
const std::vector<ScreenStep>& StartScreens() {
    static const std::vector<ScreenStep> steps = {
        {"title", {}, {}},
        {"start menu: animal", {"PlayButton"}, {}},
        {"start menu: skins", {"SkinButton"}, {"SkinBackButton"}},
        {"start menu: skin shop", {"SkinShopButton"}, {"CloseShopButton"}},
        {"start menu: skin purchase",
         {"SkinShopButton", "StartCanvas/SkinShopPanel/Sections/Content/ShopList/ShopItem_dolphin_coral/BuyButton"},
         {"ConfirmCancelButton", "CloseShopButton"}},
        {"start menu: attributes", {"AttributesTab"}, {}},
        {"start menu: skills", {"SkillsTab"}, {}},
        {"start menu: quests", {"QuestTab"}, {}},
        {"start menu: settings", {"SettingTab"}, {}},
        {"start menu: language list", {"LanguageDropdown"}, {"LanguageDropdown"}},
        {"start menu: more games", {"MoreGameTab"}, {"CharacterTab"}},
        {"start menu: daily reward", {"SignInButton"}, {"ItemCanvas/DailyRewardPanel/CloseButton"}},
        {"start menu: bag", {"BagButton"}, {"ItemCanvas/InventoryPanel/CloseButton"}},
        {"start menu: shop", {"ItemCanvas/ItemMenu/ShopButton"}, {"ItemCanvas/ShopPanel/CloseButton"}},
        {"start menu: rate", {"RatePanelButton"}, {"StartCanvas/RatePanel/CloseButton"}},
        {"start menu: feedback", {"FeedbackPanelButton"}, {"StartCanvas/FeedbackPanel/CloseButton"}},
        {"start menu: video offer", {"AddBtn"}, {"StartCanvas/VideoPanel/CloseButton"}, true},
        {"map panel", {"GoButton"}, {}},
        {"map panel: unlock dialog", {"StartCanvas/SelectScenePanel/MapParent/Map2(Clone)/UnlockButton"}, {"StartCanvas/UnlockMapPanel/CloseButton"}},
        {"map panel: back", {"StartCanvas/SelectScenePanel/BackButton"}, {}},
    };
    return steps;
}

// Every panel here closes itself, so each step starts from the bare HUD. Nested panels close from
// the inside out: the abandon question first, then the quest panel under it.
const std::vector<ScreenStep>& GameScreens() {
    static const std::vector<ScreenStep> steps = {
        {"HUD", {}, {}},
        {"HUD: skills", {"SkillsButton"}, {"CanvasMain/Panels/SkillPanel/CloseButton"}},
        {"HUD: mini-map", {"MapButton"}, {"CanvasMain/Panels/MiniMapPanel/CloseButton"}},
        {"HUD: gear", {"GearButton"}, {"CanvasMain/Panels/GearPanel/CloseButton"}},
        {"HUD: attributes", {"AttributesButton"}, {"CanvasMain/Panels/AttributesPanel/CloseButton"}},
        {"HUD: quests", {"MissionButton"}, {"CanvasMain/QuestPanel/Close"}},
        {"HUD: quest abandon", {"MissionButton", "CanvasMain/QuestPanel/Slot0/Skip"},
         {"CanvasMain/QuestPanel/AbandonPanel/No", "CanvasMain/QuestPanel/Close"}},
        {"HUD: daily reward", {"ItemCanvas/ItemMenu/SignInButton"}, {"ItemCanvas/DailyRewardPanel/CloseButton"}},
        {"HUD: bag", {"ItemCanvas/ItemMenu/BagButton"}, {"ItemCanvas/InventoryPanel/CloseButton"}},
        {"HUD: shop", {"ItemCanvas/ItemMenu/ShopButton"}, {"ItemCanvas/ShopPanel/CloseButton"}},
        {"HUD: leave", {"ExitButton"}, {"CanvasMain/Panels/ExitPanel/CancelButton"}},
        {"HUD: video offer", {"CanvasMain/HudMenu/AddBtn"}, {"CanvasMain/Panels/VideoPanel/CloseButton"}, true},
    };
    return steps;
}

// Drives one language's run: taps through the steps, checks each opened screen at every size and
// counts the findings. It keeps a reference to the runtime and must be destroyed before it.
class Checker {
public:
    Checker(engine::Runtime& runtime, std::string language, std::string only)
        : runtime_(runtime), language_(std::move(language)), only_(std::move(only)) {
        // The callback holds this object's address, so the destructor has to remove the sink. The
        // line is only a view, hence the copy into errors_.
        sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) errors_.emplace_back(line);
        });
    }
    ~Checker() { engine::Log::RemoveSink(sink_); }
    int findings() const { return findings_; }

    // Advances the game in fixed steps of 1/30 s, rounded up to whole steps: Frames(0.1f) runs
    // three. Scene preparation is waited out in real time before each step, so a slow machine does
    // not use up more frames.
    void Frames(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 30) {
            while (runtime_.scenes().preparing()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            runtime_.Step(1.0f / 30);
        }
    }
    bool Tap(const std::string& target, const char* label) {
        // Looked up first, so that a missing target becomes a finding instead of a tap on nothing.
        // The result tells only whether the object was found.
        if (!engine::FindObject(target)) {
            report(label, "cannot tap \"" + target + "\": no such active object");
            return false;
        }
        auto parsed = engine::InputScript::Parse("tap " + target + "\n");
        auto run = engine::InputScript::Run(std::move(parsed.steps));
        // One step per pass, at most 100 (about 3.3 s of game time), so a script that never
        // finishes cannot hang the run.
        for (int i = 0; i < 100 && !run->finished(); ++i) Frames(1.0f / 30);
        // Gives whatever the tap started another 0.6 s before the next tap or check.
        Frames(0.6f);
        return true;
    }
    void Check(const char* label) {
        // Only the layout pass is filtered. The taps still run for every screen, because later
        // screens are reached through earlier ones.
        if (!only_.empty() && only_ != label) return;
        for (const Size& size : kSizes) {
            engine::Screen::SetResolution(size.width, size.height);
            // The inset applies on both sides: with 2400x1080 and a notch of 88 the safe area
            // starts at x 88 and is 2400 - 176 = 2224 wide, at full height.
            if (size.notch > 0)
                engine::Screen::SetSafeArea({static_cast<float>(size.notch), 0,
                                             static_cast<float>(size.width - 2 * size.notch), static_cast<float>(size.height)});
            Frames(0.1f);
            for (const auto& f : engine::CheckLayout(engine::FontMetrics::Default()))
                report(label, f.message, &size);
        }
        // Back to the size the taps expect, before the next screen is opened.
        engine::Screen::SetResolution(kTapSize.width, kTapSize.height);
        Frames(0.1f);
    }
    void Run(const std::vector<ScreenStep>& steps) {
        for (const ScreenStep& s : steps) {
            // Only the first tap decides whether an optional screen is skipped; a later target
            // that is missing is still a finding.
            if (s.optional && !s.open.empty() && !engine::FindObject(s.open.front())) continue;
            bool opened = true;
            for (const std::string& t : s.open) opened = opened && Tap(t, s.label);
            if (opened) Check(s.label);
            for (const std::string& t : s.close) Tap(t, s.label);
        }
    }
    // Errors the game logged while the screens were opened count as findings.
    void ReportErrors(const char* label) {
        for (const std::string& e : errors_) report(label, "error logged: " + e);
        // Cleared so that the start menu's errors are not reported again under the game scene.
        errors_.clear();
    }

private:
    // Without a size the line names just the language; with one it reads like "English 2400x1080
    // (notch)".
    void report(const char* label, const std::string& message, const Size* size = nullptr) {
        ++findings_;
        std::string where = language_;
        if (size) where += " " + std::to_string(size->width) + "x" + std::to_string(size->height);
        if (size && size->notch > 0) where += " (notch)";
        std::printf("check-screens: %s: %s: %s\n", where.c_str(), label, message.c_str());
    }

    engine::Runtime& runtime_;
    std::string language_, only_;
    int sink_ = 0;
    int findings_ = 0;
    std::vector<std::string> errors_;
};

int CheckLanguage(const std::string& contentDir, const std::string& language, const std::string& only) {
    // Process id and language in the name keep parallel runs and the languages of one run apart.
    const auto data = std::filesystem::temp_directory_path() /
                      ("checkscreens-" + std::to_string(::getpid()) + "-" + language);
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    int found = 0;
    {
        // The inner block ends the checker and then the runtime before the data folder is deleted
        // below.
        engine::RuntimeOptions options;
        options.dataDir = data;
        options.contentDir = contentDir;
        // A fixed seed, the same for every language and run.
        options.seed = 7;
        engine::Runtime runtime(options);
        content::RegisterAll();
        runtime.prefs().Open();
        game::PlayerPrefsKey::_sceneToLoad = "StartScene";
        engine::Screen::SetResolution(kTapSize.width, kTapSize.height);
        Checker checker(runtime, language, only);
        runtime.scenes().Load(engine::Scenes::Names().front());
        runtime.Step(0);
        loc::Localization::SetCurrentLanguage(language);
        checker.Frames(1.0f);
        checker.Run(StartScreens());
        checker.ReportErrors("start menu");
        // Into the first map through the loading scene.
        checker.Tap("GoButton", "map panel");
        checker.Tap("StartCanvas/SelectScenePanel/MapParent/Map1(Clone)/PlayButton", "map panel");
        // Polled frame by frame, for at most 3000 frames (100 s of game time), because the loading
        // scene shows only in passing.
        for (int i = 0; i < 3000 && engine::Scenes::ActiveSceneName() != "LoadScreen"; ++i) checker.Frames(1.0f / 30);
        if (engine::Scenes::ActiveSceneName() == "LoadScreen") checker.Check("loading scene");
        // A substring match, so any scene whose name contains "GameScene" counts.
        auto inGame = [] { return engine::Scenes::ActiveSceneName().find("GameScene") != std::string::npos; };
        for (int i = 0; i < 20000 && !inGame(); ++i) checker.Frames(1.0f / 30);
        if (!inGame()) {
            std::printf("check-screens: %s: the game scene never opened\n", language.c_str());
            // Counted here rather than in the checker, whose own findings are added to this below.
            ++found;
        } else {
            checker.Frames(2.0f);
            checker.Run(GameScreens());
        }
        // Must come before findings() is read, since each logged error raises that count.
        checker.ReportErrors("game scene");
        found += checker.findings();
    }
    std::filesystem::remove_all(data);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    // Line buffering lets each finding reach a pipe or file as soon as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    CLI::App cli{"checkscreens: the layout check over every screen, in each language and screen size"};
    std::string contentDir, only;
    std::vector<std::string> languages{"English", "Chinese"};
    cli.add_option("--content-dir", contentDir, "The content folder (default: the checkout's content/)");
    cli.add_option("--only", only, "Check only the screen with this label");
    cli.add_option("--language", languages, "The languages to check (default: English Chinese)");
    CLI11_PARSE(cli, argc, argv);
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    // Checked once up front, because the layout check measures texts with this font.
    if (!engine::FontMetrics::Default()) {
        std::fprintf(stderr, "checkscreens: no font to measure texts with (set ANIMALGAME_FONT)\n");
        return 1;
    }
    int found = 0;
    for (const std::string& language : languages) found += CheckLanguage(contentDir, language, only);
    // The count itself is not returned: an exit status keeps only 8 bits, so 256 findings would
    // read as 0.
    return found == 0 ? 0 : 1;
}
