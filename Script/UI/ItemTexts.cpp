#include "Script/UI/ItemTexts.h"

#include <vector>

#include "Script/Items/DailyRewardSystem.h"
#include "Script/Items/EnhancedInventory.h"
#include "Script/Items/ItemCraftingSystem.h"
#include "Script/Items/ItemManager.h"
#include "engine/util/Format.h"
#include "packages/loc/Localization.h"

namespace game::item_texts {
namespace {
std::string counted(const char* term, const std::string& fallback, const std::string& what, int count) {
    return loc::Localization::ApplyParameters(loc::Localization::Translate(term, fallback),
                                              {{"NAME", what}, {"COUNT", std::to_string(count)}});
}
}  // namespace

std::string RecipeMaterials(const CraftingRecipe& recipe) {
    if (!ItemManager::Instance) return "";
    std::string text;
    for (const auto& m : recipe.materials) {
        const GameItem* item = ItemManager::Instance->GetItemTemplate(m.itemId);
        if (!item) continue;
        const int held = EnhancedInventory::Instance ? EnhancedInventory::Instance->GetItemCount(m.itemId) : 0;
        if (!text.empty()) text += "\n";
        text += engine::Format("{0}{1} {2}/{3}</color>", held < m.quantity ? "<color=red>" : "<color=green>",
                               ItemManager::DisplayName(*item), held, m.quantity);
    }
    return text;
}

std::string RewardName(const DailyReward& reward) {
    return loc::Localization::Translate("Daily_" + std::to_string(reward.day), reward.rewardName);
}

std::string RewardPreview(const DailyReward& reward) {
    std::vector<std::string> lines;
    if (reward.coins > 0) lines.push_back(counted("Items_CoinsCount", "金币 x{[COUNT]}", "", reward.coins));
    if (reward.gems > 0) lines.push_back(counted("Items_GemsCount", "宝石 x{[COUNT]}", "", reward.gems));
    if (ItemManager::Instance)
        for (const auto& item : reward.items)
            if (const GameItem* t = ItemManager::Instance->GetItemTemplate(item.itemId))
                lines.push_back(counted("Items_ItemCount", "{[NAME]} x{[COUNT]}", ItemManager::DisplayName(*t), item.quantity));
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

}  // namespace game::item_texts
