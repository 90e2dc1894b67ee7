#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "Script/Items/GameItem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace game {

struct CraftingMaterial {
    int itemId = 0;
    int quantity = 0;
};

struct CraftingRecipe {
    // Its own numbering, separate from item ids.
    int recipeId = 0;
    std::string recipeName;
    int resultItemId = 0;
    int resultQuantity = 1;
    std::vector<CraftingMaterial> materials;
    // Lowest player level that may craft it.
    int unlockLevel = 1;
    // Seconds; carried, crafting is immediate.
    float craftingTime = 0;
    int coinCost = 0;
    // Carried, read by nothing.
    int gemCost = 0;
    std::string description;
};

// Why a craft can or cannot go ahead.
enum class CraftStatus {
    Success,
    UnknownRecipe,
    NoInventory,
    // The item database is missing or has no template for the result.
    NoResultItem,
    LevelTooLow,
    InsufficientFunds,
    MissingMaterials,
    // Taken and given back: the result found no room.
    InventoryFull,
};
// Returns the status's name ("insufficientFunds").
std::string_view CraftStatusName(CraftStatus status);

struct CraftResult {
    CraftStatus status = CraftStatus::UnknownRecipe;
    // Units of the result stored (Execute only).
    int added = 0;
    bool ok() const { return status == CraftStatus::Success; }
};

// Turns held items and coins into better items by fixed recipes. A craft is checked in full first
// (level, coins, materials, and that the result exists) and changes nothing when refused; it then
// takes materials and coins and stores the result, giving everything back when the result finds no
// room. Long-lived; the first copy wins.
class ItemCraftingSystem : public engine::Behaviour {
public:
    static inline engine::Ref<ItemCraftingSystem> Instance;
    // After a successful craft, with the crafted record.
    static inline engine::Event<const GameItem&> OnItemCrafted;
    static inline engine::Event<> OnRecipesChanged;

    // The ten built-in recipes.
    static const std::vector<CraftingRecipe>& BuiltInRecipes();
    std::vector<CraftingRecipe> craftingRecipes;

    // Checks a craft without changing anything.
    CraftResult QueryCraft(int recipeId) const;
    CraftResult QueryCraft(const CraftingRecipe& recipe) const;
    // Checks, then crafts once.
    CraftResult ExecuteCraft(int recipeId);
    // One craft (the craft button); true on success, each refusal logged.
    bool CraftItem(int recipeId);
    // Up to `count` crafts, stopping at the first failure; returns the successful ones.
    int CraftItemBatch(int recipeId, int count);
    bool CanCraftRecipe(const CraftingRecipe& recipe) const { return QueryCraft(recipe).ok(); }
    const CraftingRecipe* GetRecipe(int recipeId) const;
    std::vector<const CraftingRecipe*> GetAvailableRecipes() const;
    std::vector<const CraftingRecipe*> GetCraftableRecipes() const;
    // One rich-text line per material: "<color=red>name held/needed</color>" (green when enough).
    std::string GetRecipeMaterialsText(const CraftingRecipe* recipe) const;
    void AddRecipe(const CraftingRecipe& recipe);
    void RemoveRecipe(int recipeId);
    // The player's level for unlocks: the animal's current level, 1 without one.
    static int PlayerLevel();

    void Awake() override;
    void OnDestroy() override;

private:
    void RefundMaterials(const CraftingRecipe& recipe);
};

}  // namespace game
