/*
 * Exchanges held materials and coins for a result item, with QueryCraft as the single gate in
 * front of every change. ExecuteCraft runs that gate, takes the payment, stores the result and
 * undoes the payment if nothing could be stored; the single and batch calls are built on it, and
 * the craftable list asks the same gate through CanCraftRecipe. Awake copies the built-in recipes
 * into craftingRecipes, and lookups read that copy. The recipe pointers handed out point into this
 * vector, so they hold only until a recipe is added or removed.
 */
#include "Script/Items/ItemCraftingSystem.h"

#include "Script/AI/SpawnManager.h"
#include "Script/Items/EnhancedInventory.h"
#include "Script/Items/ItemManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/AudioManager.h"
#include "Script/Skill/Player.h"
#include "engine/core/Runtime.h"
#include "engine/util/Format.h"
#include "engine/util/Log.h"

namespace game {

std::string_view CraftStatusName(CraftStatus status) {
    switch (status) {
        case CraftStatus::Success: return "success";
        case CraftStatus::UnknownRecipe: return "unknownRecipe";
        case CraftStatus::NoInventory: return "noInventory";
        case CraftStatus::NoResultItem: return "noResultItem";
        case CraftStatus::LevelTooLow: return "levelTooLow";
        case CraftStatus::InsufficientFunds: return "insufficientFunds";
        case CraftStatus::MissingMaterials: return "missingMaterials";
        case CraftStatus::InventoryFull: return "inventoryFull";
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
    // that check enum switches report a newly added status.
    return "unknown";
}

// Recipes chain, so the real price of a result includes its earlier steps. One item 1003 takes
// three of item 1002, each made from three of item 1001: nine of 1001 and 3 x 50 + 100 = 250
// coins. Rows that set no resultQuantity yield one unit.
const std::vector<CraftingRecipe>& ItemCraftingSystem::BuiltInRecipes() {
    static const std::vector<CraftingRecipe> recipes = {
        {.recipeId = 1001, .recipeName = "中型经验药水", .resultItemId = 1002,
         .materials = {{.itemId = 1001, .quantity = 3}}, .unlockLevel = 5, .coinCost = 50},
        {.recipeId = 1002, .recipeName = "大型经验药水", .resultItemId = 1003,
         .materials = {{.itemId = 1002, .quantity = 3}}, .unlockLevel = 10, .coinCost = 100},
        {.recipeId = 1011, .recipeName = "中金币袋", .resultItemId = 1012,
         .materials = {{.itemId = 1011, .quantity = 3}}, .unlockLevel = 5, .coinCost = 75},
        {.recipeId = 1012, .recipeName = "大金币袋", .resultItemId = 1013,
         .materials = {{.itemId = 1012, .quantity = 3}}, .unlockLevel = 10, .coinCost = 150},
        {.recipeId = 2001, .recipeName = "银矿石", .resultItemId = 4002,
         .materials = {{.itemId = 4001, .quantity = 5}}, .unlockLevel = 8, .coinCost = 25},
        {.recipeId = 2002, .recipeName = "金矿石", .resultItemId = 4003,
         .materials = {{.itemId = 4002, .quantity = 3}}, .unlockLevel = 15, .coinCost = 100},
        {.recipeId = 3001, .recipeName = "双倍经验卡", .resultItemId = 2001,
         .materials = {{.itemId = 1003, .quantity = 2}, {.itemId = 4002, .quantity = 1}}, .unlockLevel = 12,
         .coinCost = 200},
        {.recipeId = 3002, .recipeName = "金币加成卡", .resultItemId = 2002,
         .materials = {{.itemId = 1013, .quantity = 2}, {.itemId = 4002, .quantity = 1}}, .unlockLevel = 12,
         .coinCost = 200},
        {.recipeId = 4001, .recipeName = "蓝色宝石", .resultItemId = 3001,
         .materials = {{.itemId = 4003, .quantity = 3}, {.itemId = 4011, .quantity = 1}}, .unlockLevel = 20,
         .coinCost = 500},
        {.recipeId = 4002, .recipeName = "红色宝石", .resultItemId = 3002,
         .materials = {{.itemId = 3001, .quantity = 3}, {.itemId = 4011, .quantity = 2}}, .unlockLevel = 25,
         .coinCost = 1000},
    };
    return recipes;
}

void ItemCraftingSystem::Awake() {
    // A later copy leaves before it touches Instance or loads recipes, so the first copy keeps its
    // recipe list and any run-time changes to it.
    if (Instance) {
        engine::Destroy(sceneObject());
        return;
    }
    Instance = this;
    engine::KeepAcrossLoads(sceneObject());
    craftingRecipes = BuiltInRecipes();
    engine::Log::Info(engine::Format("ItemCraftingSystem: 已加载 {0} 个合成配方", craftingRecipes.size()));
}

void ItemCraftingSystem::OnDestroy() {
    // A duplicate discarded in Awake also ends here; the comparison keeps it from clearing the
    // reference to the copy still in use.
    if (Instance == this) Instance = nullptr;
}

// Falling back to 1 keeps recipes with the default unlockLevel open without a player. The built-in
// recipes start at level 5, so none of them unlocks then.
int ItemCraftingSystem::PlayerLevel() { return Player::Instance ? Player::Instance->CurrentLevel : 1; }

CraftResult ItemCraftingSystem::QueryCraft(int recipeId) const {
    const CraftingRecipe* recipe = GetRecipe(recipeId);
    if (!recipe) return {CraftStatus::UnknownRecipe};
    return QueryCraft(*recipe);
}

// The first failing check decides the reported reason, so a player who is both below the level and
// short of coins gets LevelTooLow. ExecuteCraft relies on Success meaning that the bag, the item
// database and the result's template were all found.
CraftResult ItemCraftingSystem::QueryCraft(const CraftingRecipe& recipe) const {
    const EnhancedInventory* bag = EnhancedInventory::Instance.get();
    if (!bag) return {CraftStatus::NoInventory};
    // Checked before anything is taken, so a missing result never costs the materials.
    if (!ItemManager::Instance || !ItemManager::Instance->ItemExists(recipe.resultItemId))
        return {CraftStatus::NoResultItem};
    if (PlayerLevel() < recipe.unlockLevel) return {CraftStatus::LevelTooLow};
    if (PlayerPrefsKey::GetGameCoins() < recipe.coinCost) return {CraftStatus::InsufficientFunds};
    for (const auto& m : recipe.materials)
        if (bag->GetItemCount(m.itemId) < m.quantity) return {CraftStatus::MissingMaterials};
    return {CraftStatus::Success};
}

CraftResult ItemCraftingSystem::ExecuteCraft(int recipeId) {
    const CraftingRecipe* found = GetRecipe(recipeId);
    if (!found) {
        engine::Log::Warning(engine::Format("未找到配方ID: {0}", recipeId));
        return {CraftStatus::UnknownRecipe};
    }
    // A listener may edit the recipe list; work on a copy.
    const CraftingRecipe recipe = *found;
    // Checks the copy, so the recipe that was approved is the one that gets paid for, even if the
    // list changes meanwhile.
    CraftResult check = QueryCraft(recipe);
    // Logged as an error because it points to the item data or setup, while the other refusals are
    // ordinary player conditions.
    if (check.status == CraftStatus::NoResultItem) {
        engine::Log::Error("合成失败：无法创建结果道具");
        return check;
    }
    if (!check.ok()) {
        engine::Log::Info("无法制作该道具：条件不满足");
        return check;
    }
    // Dereferenced without a test because the check returns NoInventory when there is no bag; the
    // same holds for ItemManager below.
    EnhancedInventory& bag = *EnhancedInventory::Instance;
    // Materials first: an emptied stack frees its slot for the result.
    for (const auto& m : recipe.materials) bag.RemoveItem(m.itemId, m.quantity);
    // A negative amount takes the coins; RefundMaterials adds the same positive amount to cancel
    // it.
    PlayerPrefsKey::AddGameCoins(-recipe.coinCost);
    auto result = ItemManager::Instance->CreateItemInstance(recipe.resultItemId, recipe.resultQuantity);
    const int added = bag.AddItem(result.get(), recipe.resultQuantity);
    // Only a result with no stored unit at all is undone. One or more stored units count as a
    // craft, and the returned `added` says how many there were.
    if (added < 1) {
        engine::Log::Info("背包已满，合成失败");
        RefundMaterials(recipe);
        return {CraftStatus::InventoryFull};
    }
    engine::Log::Info(engine::Format("成功合成道具: {0} x{1}", result->itemName, added));
    if (AudioManager::main) AudioManager::main->PlaySound("CraftItem");
    if (SpawnManager::Instance) SpawnManager::Instance->SpawnTipsEffect("CraftSuccess");
    // The record belongs to this call and is freed on return, so a listener that needs it later
    // must copy it.
    OnItemCrafted.Invoke(*result);
    return {CraftStatus::Success, added};
}

bool ItemCraftingSystem::CraftItem(int recipeId) { return ExecuteCraft(recipeId).ok(); }

// Every pass repeats the full check, so levels, coins and materials are judged afresh after each
// craft. With seven of item 1001, recipe 1001 and a count of 3, two crafts use six units, the
// third finds one of three, and the result is 2. A count of zero or less crafts nothing.
int ItemCraftingSystem::CraftItemBatch(int recipeId, int count) {
    int done = 0;
    while (done < count && CraftItem(recipeId)) ++done;
    return done;
}

// Undoes the payment of ExecuteCraft. Materials are added back from their templates, so they need
// the bag and the database; coins need neither and are returned outside that test.
void ItemCraftingSystem::RefundMaterials(const CraftingRecipe& recipe) {
    EnhancedInventory* bag = EnhancedInventory::Instance.get();
    if (bag && ItemManager::Instance) {
        for (const auto& m : recipe.materials)
            if (const GameItem* item = ItemManager::Instance->GetItemTemplate(m.itemId)) bag->AddItem(item, m.quantity);
    }
    PlayerPrefsKey::AddGameCoins(recipe.coinCost);
}

// Returns the first match, or null for an unknown id. AddRecipe refuses an id already listed,
// which keeps lookups by id unambiguous.
const CraftingRecipe* ItemCraftingSystem::GetRecipe(int recipeId) const {
    for (const auto& r : craftingRecipes)
        if (r.recipeId == recipeId) return &r;
    return nullptr;
}

// Filters by level alone; coins and materials are left to GetCraftableRecipes, which narrows this
// list with the full check.
std::vector<const CraftingRecipe*> ItemCraftingSystem::GetAvailableRecipes() const {
    std::vector<const CraftingRecipe*> out;
    const int level = PlayerLevel();
    for (const auto& r : craftingRecipes)
        if (r.unlockLevel <= level) out.push_back(&r);
    return out;
}

std::vector<const CraftingRecipe*> ItemCraftingSystem::GetCraftableRecipes() const {
    std::vector<const CraftingRecipe*> out;
    for (const auto* r : GetAvailableRecipes())
        if (CanCraftRecipe(*r)) out.push_back(r);
    return out;
}

// Without a bag the held count reads 0. Holding one of three needed units gives a red line ending
// in 1/3; holding three or more turns it green. A null recipe or a missing database gives an empty
// text.
std::string ItemCraftingSystem::GetRecipeMaterialsText(const CraftingRecipe* recipe) const {
    if (!recipe || !ItemManager::Instance) return "";
    std::string text;
    for (const auto& m : recipe->materials) {
        const GameItem* item = ItemManager::Instance->GetItemTemplate(m.itemId);
        if (!item) continue;
        const int held = EnhancedInventory::Instance ? EnhancedInventory::Instance->GetItemCount(m.itemId) : 0;
        // The break goes before every line but the first, so a material skipped for lack of a
        // template leaves no blank line.
        if (!text.empty()) text += "\n";
        text += engine::Format("{0}{1} {2}/{3}</color>", held < m.quantity ? "<color=red>" : "<color=green>",
                               item->itemName, held, m.quantity);
    }
    return text;
}

// A recipe whose id is already present is ignored without raising OnRecipesChanged. Adding one may
// move the vector's storage, which invalidates recipe pointers obtained earlier.
void ItemCraftingSystem::AddRecipe(const CraftingRecipe& recipe) {
    if (GetRecipe(recipe.recipeId)) return;
    craftingRecipes.push_back(recipe);
    OnRecipesChanged.Invoke();
}

// The event is raised whether or not a recipe had this id, so listeners should treat it as a cue
// to reread the list.
void ItemCraftingSystem::RemoveRecipe(int recipeId) {
    std::erase_if(craftingRecipes, [recipeId](const CraftingRecipe& r) { return r.recipeId == recipeId; });
    OnRecipesChanged.Invoke();
}

}  // namespace game
