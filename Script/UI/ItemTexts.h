#pragma once
#include <string>

namespace engine {
class SceneObject;
}

namespace game {

class GameItem;
struct CraftingRecipe;
struct DailyReward;

// The item systems' player-facing texts in the current language, and their pictures. The item systems keep their own
// Chinese texts for their logs and callers; the panels show these instead.
namespace item_texts {

// "Medium Experience Potion 2/3" lines, one per material, green when enough is held and red when not.
std::string RecipeMaterials(const CraftingRecipe& recipe);
// The day's reward name ("Starter Pack").
std::string RewardName(const DailyReward& reward);
// "Coins x100", "Gems x5" and "<item> x<n>" lines of what the day's reward gives.
std::string RewardPreview(const DailyReward& reward);
// Shows the item's picture on the view's child "Icon" and its rarity's on "Quality" (when the view has them).
void ShowPictures(engine::SceneObject& view, const GameItem& item);

}  // namespace item_texts
}  // namespace game
