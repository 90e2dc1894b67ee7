// The game scene opened headless for a benchmark, and creatures placed in it at once: shared by the
// benchmarks that time game-scene frames.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Script/AI/SpawnManager.h"
#include "Script/PlayerPrefsKey.h"
#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scenes.h"
#include "engine/util/Log.h"
#include "packages/animal/Animal.h"

namespace bench {

// A fresh runtime over a temporary data folder with the game's content registered; removed with it.
struct GameSceneSession {
    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> rt;
    explicit GameSceneSession(const std::string& name) {
        engine::Log::SetConsoleEnabled(false);
        static int counter = 0;
        dir = std::filesystem::temp_directory_path() / ("animalgame-bench-" + name + "-" + std::to_string(counter++));
        engine::RuntimeOptions options;
        options.dataDir = dir;
        options.seed = 42;
        rt = std::make_unique<engine::Runtime>(options);
        content::RegisterAll();
        game::PlayerPrefsKey::_sceneToLoad = "StartScene";
        game::PlayerPrefsKey::IsShowAdsBefore = false;
        game::PlayerPrefsKey::SelectedSceneID = 0;
    }
    ~GameSceneSession() {
        rt.reset();
        std::filesystem::remove_all(dir);
    }
    GameSceneSession(const GameSceneSession&) = delete;
    GameSceneSession& operator=(const GameSceneSession&) = delete;

    // Opens the game scene directly (its world prepared in place) and runs its first frames.
    game::SpawnManager& openGameScene() {
        rt->scenes().Load("GameScene");
        rt->Step();
        rt->Step();
        return *game::SpawnManager::Instance;
    }
};

// Places `count` creatures of the type at once, as the spawner's routine does after its wait; returns
// how many found a place.
inline int populate(game::SpawnManager& spawner, game::EnemyState& type, int count) {
    if (!type.IsPoolCreated) {
        type.IsPoolCreated = true;
        spawner.CreatePrefabPool(type.EnemyName);
    }
    int placed = 0;
    for (int i = 0; i < count; ++i) {
        if (!spawner.FindSpawnPoint(type)) continue;
        auto* t = spawner.EffectPool->Spawn(type.EnemyName, spawner.SetVec, engine::Quaternion::identity());
        if (!t) continue;
        t->SetParent(nullptr);
        type.CurrentNumber += 1;
        ++placed;
        if (type.IsGroup) {
            spawner.SetGroupState(t->sceneObject(), type);
            continue;
        }
        spawner.SetEnemyState(t->sceneObject(), type);
        if (auto* a = t->sceneObject().GetComponent<animal::Animal>()) a->Teleport(spawner.SetVec);
    }
    return placed;
}

// Spreads `total` creatures over the spawner's single-animal types (their minimum numbers set to
// match) and places them; returns how many found a place. Groups (fish schools) keep their default.
inline int populateAll(game::SpawnManager& spawner, int total) {
    int placed = 0;
    std::vector<game::EnemyState*> singles;
    for (auto& type : spawner.Enemys)
        if (!type.IsGroup) singles.push_back(&type);
    const int types = static_cast<int>(singles.size());
    for (int i = 0; i < types; ++i) {
        auto& type = *singles[static_cast<std::size_t>(i)];
        type.MinNumber = total / types + (i < total % types ? 1 : 0);
        placed += populate(spawner, type, type.MinNumber);
    }
    return placed;
}

}  // namespace bench
