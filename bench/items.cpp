#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "Script/Items/EnhancedInventory.h"
#include "Script/Items/ItemDropSystem.h"
#include "Script/Items/ItemManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"

namespace {
namespace fs = std::filesystem;

// A fresh runtime on a temporary data folder with the item database, a bag of 50 slots and the drop
// tables.
class ItemWorld {
public:
    ItemWorld() : dir_(fs::temp_directory_path() / ("items-bench-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(dir_);
        engine::Log::SetConsoleEnabled(false);
        engine::RuntimeOptions options;
        options.dataDir = dir_;
        options.seed = 7;
        runtime_ = std::make_unique<engine::Runtime>(options);
        runtime_->prefs().SetString(game::EnhancedInventory::kInventoryKey, R"({"items":[]})");
        engine::SceneObject::Create("ItemManager").AddComponent<game::ItemManager>();
        bag = &engine::SceneObject::Create("EnhancedInventory").AddComponent<game::EnhancedInventory>();
        drops = &engine::SceneObject::Create("ItemDropSystem").AddComponent<game::ItemDropSystem>();
        bag->SetCurrentSlots(bag->maxSlots);
    }
    ~ItemWorld() {
        runtime_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Fills every slot: 50 stacks of several ids, the last one one short of its limit.
    void FillBag() {
        bag->ClearInventory();
        for (int id : {1001, 1002, 1003, 1011, 1012, 1013, 1021, 4001, 4002, 4003}) bag->AddItem(id, 5 * 99);
        bag->RemoveItem(4003, 1);
    }
    game::EnhancedInventory* bag = nullptr;
    game::ItemDropSystem* drops = nullptr;

private:
    fs::path dir_;
    std::unique_ptr<engine::Runtime> runtime_;
};

// One change of a full bag (a unit taken or put back), with the save to the store the bag makes after
// every change: serialise, store, flush in one transaction.
void BM_InventoryChangeAndSaveFullBag(benchmark::State& state) {
    ItemWorld world;
    world.FillBag();
    bool put = true;
    for (auto _ : state) {
        if (put) world.bag->AddItem(4003, 1);
        else world.bag->RemoveItem(4003, 1);
        put = !put;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InventoryChangeAndSaveFullBag)->Unit(benchmark::kMicrosecond);

// The JSON text of a full bag alone, without the store.
void BM_InventorySerializeFullBag(benchmark::State& state) {
    ItemWorld world;
    world.FillBag();
    game::InventorySaveData data;
    for (const auto* s : world.bag->GetAllItems()) data.items.push_back({s->id, s->quantity});
    for (auto _ : state) benchmark::DoNotOptimize(game::EnhancedInventory::Serialize(data));
}
BENCHMARK(BM_InventorySerializeFullBag)->Unit(benchmark::kMicrosecond);

// Reading a full saved bag back (parse, check every stack, rebuild it from its template).
void BM_InventoryLoadFullBag(benchmark::State& state) {
    ItemWorld world;
    world.FillBag();
    for (auto _ : state) world.bag->LoadInventory();
    state.SetItemsProcessed(state.iterations() * world.bag->StackCount());
}
BENCHMARK(BM_InventoryLoadFullBag)->Unit(benchmark::kMicrosecond);

// 10,000 rolls of the boss table (pick by weight, roll the quantity, copy the template).
void BM_DropRolls10000(benchmark::State& state) {
    ItemWorld world;
    const game::DropTable& table = *world.drops->GetDropTable("Boss");
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i) benchmark::DoNotOptimize(world.drops->RollDropTable(table, 1.51f));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DropRolls10000)->Unit(benchmark::kMillisecond);

// 10,000 kill drops of a normal creature into a bag with no room (the chance roll, the table roll,
// the refused add and its log line; no save).
void BM_KillDrops10000IntoAFullBag(benchmark::State& state) {
    ItemWorld world;
    world.bag->SetCurrentSlots(world.bag->initialSlots);
    world.bag->ClearInventory();
    world.bag->AddItem(3001, 20);
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i) world.drops->HandleEnemyDrop(0, {});
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_KillDrops10000IntoAFullBag)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
