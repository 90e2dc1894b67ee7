/*
 * Drives the loading screen from a small loader scene to a registered target and measures, in game
 * time, how the bar, the fade and the switch follow each other. SetUp resets the shared statics
 * and registers the scenes. A test changes the target name, the loader's parts or the ready flag
 * before it loads the loader, because the scene reads them as it is built or prepared. Most of the
 * timing goes through playLoad, while the slow target is waited for in wall time as well, as it
 * prepares on a worker thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Script/PlayerPrefsKey.h"
#include "Script/UI/LoadingSceneManager.h"
#include "Script/support/RunState.h"
#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "support/EngineFixture.h"

using game::LoadingSceneManager;
using game::PlayerPrefsKey;
using namespace engine;

namespace {

// What the loader scene of a test holds.
struct LoaderParts {
    bool withSlider = true;
    bool withFader = true;
};
// Global because the scene's build function captures nothing; SetUp puts the defaults back for
// each test.
LoaderParts g_parts;
// Atomic because the test writes it while the worker thread preparing the slow target reads it.
std::atomic<bool> g_targetReady{true};

class LoadingScene : public testing_support::EngineFixture {
protected:
    // Run-time state the tests change is put back when each ends.
    game_test::RunStateGuard runState_;

    void SetUp() override {
        EngineFixture::SetUp();
        // False makes the next load count as the first of the run, the one that waits for the bar
        // to fill.
        PlayerPrefsKey::IsShowAdsBefore = false;
        PlayerPrefsKey::_sceneToLoad = "LoadingTest/Target";
        // A separate field with the same name as the one above: the tests choose the target
        // through PlayerPrefsKey, and this scene is where an unknown target ends up.
        LoadingSceneManager::_sceneToLoad = "StartScene";
        g_parts = {};
        g_targetReady = true;
        Scenes::Register({"LoadingTest/Loader", [](Scene&) {
                              auto& canvas = SceneObject::Create("Canvas");
                              canvas.AddComponent<Canvas>();
                              auto& bar = SceneObject::Create("Bar", &canvas);
                              auto& group = bar.AddComponent<CanvasGroup>();
                              // Half full is neither the start nor the end of a load, so a test
                              // can tell whether the bar has moved this image.
                              bar.AddComponent<Image>().setFillAmount(0.5f);
                              auto& manager = SceneObject::Create("Loader").AddComponent<LoadingSceneManager>();
                              manager.autoLoading = true;
                              manager.LoadingProgressBar = group;
                              if (g_parts.withSlider)
                                  manager.slider = SceneObject::Create("Slider", &canvas).AddComponent<Slider>();
                              if (g_parts.withFader) {
                                  auto& fader = SceneObject::Create("Fader", &canvas);
                                  // Starts inactive and fully transparent, so its activation marks
                                  // the start of the fade and its alpha shows the progress.
                                  fader.SetActive(false);
                                  auto& image = fader.AddComponent<Image>();
                                  image.color = Color{0, 0, 0, 0};
                                  manager.Fader = image;
                              }
                              auto& panel = SceneObject::Create("Panel", &canvas);
                              panel.SetActive(false);
                              manager.LoadingObjPanel = panel;
                          },
                          {}});
        // Ready at once: no preparation.
        Scenes::Register({"LoadingTest/Target", [](Scene&) { SceneObject::Create("TargetThing"); }, {}});
        // Ready once the test says so.
        Scenes::Register({"LoadingTest/SlowTarget", [](Scene&) { SceneObject::Create("TargetThing"); },
                          [](const PrepareProgress& progress) -> std::any {
                              while (!g_targetReady) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                              progress(1);
                              return {};
                          }});
    }

    // Opens the loader and runs frames until the target replaced it; returns the seconds from the
    // loader's first frame to the first frame of the target.
    double playLoad(std::vector<float>* barValues = nullptr) {
        rt().scenes().Load("LoadingTest/Loader");
        Step();
        EXPECT_EQ(Scenes::ActiveSceneName(), "LoadingTest/Loader");
        double start = rt().time().time;
        bool switched = StepUntil(
            [&] {
                // Sampled before the scene check on each frame. The manager goes away with the
                // loader scene, so main is tested first.
                if (barValues && LoadingSceneManager::main) barValues->push_back(LoadingSceneManager::main->barValue());
                return Scenes::ActiveSceneName() == "LoadingTest/Target";
            },
            600);
        EXPECT_TRUE(switched);
        // The time of the frame that activated the target (the check runs before the next frame).
        return rt().time().time - start;
    }
};

TEST_F(LoadingScene, the_first_load_of_a_run_fills_the_bar_then_fades_before_switching) {
    std::vector<float> bar;
    double seconds = playLoad(&bar);
    // 0.5 s of bar at 2 per second, then the 0.2 s fade.
    EXPECT_GE(seconds, 0.7 - 1e-6);
    // The margin of 0.05 s is three frames of 1/60 s.
    EXPECT_LT(seconds, 0.75);
    // Half a second of filling at 60 frames a second gives 30 samples.
    ASSERT_GE(bar.size(), 30u);
    EXPECT_EQ(bar.front(), 0.0f);
    // At 2 per second a frame of 1/60 s may add 1/30; the small extra allows for float rounding. A
    // larger step would mean that the bar jumped.
    for (std::size_t i = 1; i < bar.size(); ++i) EXPECT_LE(bar[i] - bar[i - 1], 1.0f / 30 + 1e-5f) << i;
    EXPECT_EQ(bar.back(), 1.0f);
    EXPECT_TRUE(PlayerPrefsKey::IsShowAdsBefore);
}

TEST_F(LoadingScene, later_loads_switch_after_the_fade_or_once_the_target_is_ready) {
    PlayerPrefsKey::IsShowAdsBefore = true;
    double seconds = playLoad();
    // Only the 0.2 s fade is left, as the bar no longer holds up the switch.
    EXPECT_GE(seconds, 0.2 - 1e-6);
    EXPECT_LT(seconds, 0.25);

    g_targetReady = false;
    PlayerPrefsKey::_sceneToLoad = "LoadingTest/SlowTarget";
    rt().scenes().Load("LoadingTest/Loader");
    Step();
    // Twice the longest time allowed above, so still being in the loader means that it waits for
    // the target. playLoad cannot be used here, since it waits for the other target's name.
    Advance(0.5f);
    EXPECT_EQ(Scenes::ActiveSceneName(), "LoadingTest/Loader");
    g_targetReady = true;
    // Its preparation finishes on a worker thread: give it wall time, not only fast frames.
    EXPECT_TRUE(StepUntil(
        [] {
            if (Scenes::ActiveSceneName() == "LoadingTest/SlowTarget") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        },
        20000));
}

TEST_F(LoadingScene, the_slider_is_the_bar_when_present_and_the_fader_turns_black) {
    rt().scenes().Load("LoadingTest/Loader");
    Step();
    Ref<LoadingSceneManager> manager = LoadingSceneManager::main;
    ASSERT_TRUE(manager);
    Step(10);
    auto* fill = manager->LoadingProgressBar->sceneObject().GetComponent<Image>();
    EXPECT_EQ(fill->fillAmount(), 0.5f);  // untouched while a slider is the bar
    EXPECT_GT(manager->slider->value(), 0.0f);
    EXPECT_TRUE(manager->LoadingObjPanel->activeSelf());
    // Taken while the loader is alive; the reference turns false once the scene switch destroys
    // the image.
    Ref<Image> fader = manager->Fader;
    ASSERT_TRUE(StepUntil([&] { return fader->sceneObject().activeSelf(); }, 120));
    float alpha = 0;
    // Keeps the alpha of the last frame on which the fader existed and stops when it is gone, as
    // the colour cannot be read after the switch.
    StepUntil([&] {
        if (!fader) return true;
        alpha = fader->color.a;
        return false;
    }, 120);
    EXPECT_GT(alpha, 0.9f);  // black by the time the target replaced the loading scene
}

TEST_F(LoadingScene, without_a_slider_the_fill_image_moves_and_without_a_fader_the_wait_stays) {
    g_parts.withSlider = false;
    g_parts.withFader = false;
    std::vector<float> bar;
    double seconds = playLoad(&bar);
    // The same 0.5 s of bar and 0.2 s of fade time as with all parts present: a missing fader does
    // not shorten the wait.
    EXPECT_GE(seconds, 0.7 - 1e-6);
    EXPECT_EQ(bar.back(), 1.0f);
}

TEST_F(LoadingScene, an_unknown_target_is_logged_and_the_start_scene_loads_instead) {
    // Registers the real scenes, among them the StartScene that the loader falls back to.
    content::RegisterAll();
    PlayerPrefsKey::_sceneToLoad = "Scenes/Scene_99/GameScene";
    rt().scenes().Load("LoadingTest/Loader");
    Step();
    EXPECT_TRUE(StepUntil([] { return Scenes::ActiveSceneName() == "StartScene"; }, 600));
    EXPECT_TRUE(LoggedContaining("no scene named \"Scenes/Scene_99/GameScene\""));
}

// The third argument is the largest step, and it works in both directions. 0.9 + 0.25 would be
// 1.15 and stops at 1; 0.1 - 0.25 would be -0.15 and stops at 0.
TEST_F(LoadingScene, approach_moves_toward_the_target_without_passing_it) {
    EXPECT_FLOAT_EQ(LoadingSceneManager::Approach(0, 1, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(LoadingSceneManager::Approach(0.9f, 1, 0.25f), 1.0f);
    EXPECT_FLOAT_EQ(LoadingSceneManager::Approach(1, 0, 0.25f), 0.75f);
    EXPECT_FLOAT_EQ(LoadingSceneManager::Approach(0.1f, 0, 0.25f), 0.0f);
}

}  // namespace
