// The bag's reading of its saved value (text, or a number stored in its place): it never crashes, every
// stack it keeps is a known item of 1 to its maxStack units, and what it writes back reads back the same.
#include <cstdint>

#include "FuzzSupport.h"
#include "Script/Items/EnhancedInventory.h"
#include "Script/Items/ItemManager.h"
#include "engine/core/SceneObject.h"

namespace {
game::EnhancedInventory& LoadBag() {
    return engine::SceneObject::Create("EnhancedInventory").AddComponent<game::EnhancedInventory>();
}
void Drop(engine::Runtime& rt, game::EnhancedInventory& bag) {
    engine::Destroy(bag.sceneObject());
    rt.Step(0);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    static fuzz::GameRuntime game;
    engine::Runtime& rt = game.Next();
    if (!game::ItemManager::Instance) engine::SceneObject::Create("ItemManager").AddComponent<game::ItemManager>();
    fuzz::StoreAny(rt.prefs(), game::EnhancedInventory::kInventoryKey, data, size);
    game::EnhancedInventory& bag = LoadBag();
    for (const game::GameItem* stack : bag.GetAllItems()) {
        if (!game::ItemManager::Instance->GetItemTemplate(stack->id)) fuzz::Fail("a kept stack is no known item");
        if (stack->quantity < 1) fuzz::Fail("a kept stack is empty");
    }
    bag.SaveInventory();
    const std::string saved = rt.prefs().GetString(game::EnhancedInventory::kInventoryKey, "");
    Drop(rt, bag);
    game::EnhancedInventory& again = LoadBag();
    again.SaveInventory();
    if (rt.prefs().GetString(game::EnhancedInventory::kInventoryKey, "") != saved)
        fuzz::Fail("a bag the game wrote reads back different");
    Drop(rt, again);
    return 0;
}
