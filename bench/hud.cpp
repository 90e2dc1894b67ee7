// The HUD's cost in a game-scene frame (headless: the UI pass with its layouts and pointer handling,
// the HUD has no per-frame work of its own): the scene with the HUD's own parts taken away, with the
// HUD and every panel closed, and with its largest panel (the bag with its slot and recipe grids)
// open; and one push of the player card's three values.
#include <benchmark/benchmark.h>

#include "Script/UI/GameSceneUI.h"
#include "bench/GameSceneSession.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace {

using Session = bench::GameSceneSession;

enum class Hud { Removed, AllClosed, LargestPanelOpen };

void frames(benchmark::State& state, Hud hud) {
    Session s("hud");
    s.openGameScene();
    auto* ui = game::GameSceneUI::Instance.get();
    if (!ui) {
        state.SkipWithError("no HUD in the game scene");
        return;
    }
    if (hud == Hud::Removed) {
        for (const char* path : {"CanvasMain/GameSceneUI", "CanvasMain/PlayerCard", "CanvasMain/ActionButtons",
                                 "CanvasMain/HudMenu", "CanvasMain/Panels"})
            if (auto* obj = engine::FindObject(path)) engine::Destroy(*obj);
    } else if (hud == Hud::LargestPanelOpen) {
        ui->ShowPanel("InventoryPanel");
    }
    for (int i = 0; i < 120; ++i) s.rt->Step();
    for (auto _ : state) s.rt->Step();
}

void BM_GameSceneFrame_HudRemoved(benchmark::State& state) { frames(state, Hud::Removed); }
BENCHMARK(BM_GameSceneFrame_HudRemoved)->Unit(benchmark::kMicrosecond);

void BM_GameSceneFrame_HudAllPanelsClosed(benchmark::State& state) { frames(state, Hud::AllClosed); }
BENCHMARK(BM_GameSceneFrame_HudAllPanelsClosed)->Unit(benchmark::kMicrosecond);

void BM_GameSceneFrame_HudLargestPanelOpen(benchmark::State& state) { frames(state, Hud::LargestPanelOpen); }
BENCHMARK(BM_GameSceneFrame_HudLargestPanelOpen)->Unit(benchmark::kMicrosecond);

void BM_HudPlayerCardPush(benchmark::State& state) {
    Session s("hud");
    s.openGameScene();
    auto& ui = *game::GameSceneUI::Instance;
    float v = 0;
    for (auto _ : state) {
        v += 1;
        ui.UpdateData("Level", 3, 50);
        ui.UpdateData("Health", v, 1000);
        ui.UpdateData("LevelExp", v * 0.5f, 2000);
    }
}
BENCHMARK(BM_HudPlayerCardPush)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
