// Headless cost of a game-scene frame with 500 creatures while skills are in play: freeze areas land
// among the creatures (one every half second, each holding what it catches for 2 s) and the player's
// projectile skill fires ten shots a second (each flying 3 s). The same scene without skills is the
// baseline beside it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "Script/AI/AnimalStats.h"
#include "Script/AI/SpawnManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Frozen.h"
#include "Script/Skill/Player.h"
#include "Script/Skill/Projectile.h"
#include "Script/Skill/ProjectileSkill.h"
#include "Script/Skill/ScriptableSkill.h"
#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scenes.h"
#include "engine/util/Log.h"
#include "bench/GameSceneSession.h"
#include "packages/animal/Animal.h"

namespace {

constexpr int kCreatures = 500;
constexpr int kFramesPerFreeze = 30;
constexpr int kFramesPerShot = 6;
constexpr float kFreezeSeconds = 2;

// Opens the game scene and fills the spawner's types to kCreatures in all.
int populate(bench::GameSceneSession& s) {
    return bench::populateAll(s.openGameScene(), kCreatures);
}

void frames(benchmark::State& state, bool skills) {
    bench::GameSceneSession s("skills");
    const int placed = populate(s);
    for (int i = 0; i < 120; ++i) s.rt->Step();  // settle: first runs, culling, AI
    std::vector<engine::Ref<game::AnimalStats>> creatures;
    for (auto* c : engine::FindObjectsOfType<game::AnimalStats>())
        if (!c->isPlayer) creatures.emplace_back(c);
    const engine::ObjectTemplate* freeze = engine::Templates::Find("Effect/Skill/FrostNova");
    auto* shot = dynamic_cast<game::ProjectileSkill*>(game::ScriptableSkill::Find("WindShot"));
    engine::SceneObject* caster = game::Player::player.get();
    if (skills && (!freeze || !shot || !caster || creatures.empty())) {
        state.SkipWithError("the game scene lacks the freeze template, the projectile skill or creatures");
        return;
    }
    long frame = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        if (skills) {
            if (frame % kFramesPerFreeze == 0) {
                auto& target = creatures[next++ % creatures.size()];
                if (target) {
                    auto& area = engine::Instantiate(*freeze, target->transform().position(), engine::Quaternion::identity());
                    if (auto* f = area.GetComponent<game::Frozen>()) f->destroyAfter = kFreezeSeconds;
                }
            }
            if (frame % kFramesPerShot == 0) shot->Apply(*caster, 1, {});
        }
        s.rt->Step();
        ++frame;
    }
    state.counters["creatures"] = placed;
    state.counters["freezes"] = static_cast<double>(engine::FindObjectsOfType<game::Frozen>().size());
    state.counters["projectiles"] = static_cast<double>(engine::FindObjectsOfType<game::Projectile>().size());
    int held = 0;
    for (auto& c : creatures)
        if (c && c->aiControl && c->aiControl->isFrozen) ++held;
    state.counters["frozen"] = held;
}

void BM_GameSceneFrame_500Creatures_NoSkills(benchmark::State& state) { frames(state, false); }
BENCHMARK(BM_GameSceneFrame_500Creatures_NoSkills)->Unit(benchmark::kMicrosecond)->Iterations(1200);

void BM_GameSceneFrame_500Creatures_FreezesAndProjectiles(benchmark::State& state) { frames(state, true); }
BENCHMARK(BM_GameSceneFrame_500Creatures_FreezesAndProjectiles)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace

BENCHMARK_MAIN();
