/*
 * Turns items, recipes and daily rewards into the text and pictures that panels show. Nothing is
 * stored between calls: each one reads the item and inventory singletons and the current
 * translation, so a panel has to call again after a change of bag or language. Items without a
 * template are left out of the lists, and a missing ItemManager gives shorter or empty text
 * instead of an error.
 */
#include "Script/UI/ItemTexts.h"

#include <iterator>
#include <vector>

#include "Script/Items/DailyRewardSystem.h"
#include "Script/Items/EnhancedInventory.h"
#include "Script/Items/ItemCraftingSystem.h"
#include "Script/Items/ItemManager.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/util/Format.h"
#include "packages/loc/Localization.h"

namespace game::item_texts {
namespace {
// Parameters are filled in after the term or its fallback is chosen, so fallbacks use the same
// {[NAME]} and {[COUNT]} marks as translations. With the fallback "金币 x{[COUNT]}" and a count of
// 100 the result is "金币 x100".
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
        // With no inventory the player counts as holding none, so the materials are still listed.
        const int held = EnhancedInventory::Instance ? EnhancedInventory::Instance->GetItemCount(m.itemId) : 0;
        // Tests the text and not the loop position, so a skipped first material leaves no blank
        // line at the top.
        if (!text.empty()) text += "\n";
        // Holding exactly the needed amount counts as enough: 2 of 3 is red, 3 of 3 is green.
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
    // An amount of zero gives no line, so the preview lists only what is really granted.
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

void ShowPictures(engine::SceneObject& view, const GameItem& item) {
    auto image = [&view](const char* child) -> engine::Image* {
        auto* obj = view.FindChild(child);
        return obj ? obj->GetComponent<engine::Image>() : nullptr;
    };
    if (auto* icon = image("Icon")) icon->setSprite(item.icon.get());
    if (auto* quality = image("Quality")) {
        static constexpr const char* kNames[] = {"Common", "Uncommon", "Rare", "Epic", "Legendary"};
        // The quality's number is the index into kNames, so the names must stay in the order of
        // the enum's values. A negative value turns into a huge one here and fails the same range
        // test as one past the end.
        const auto q = static_cast<std::size_t>(item.quality);
        auto* sprite = q < std::size(kNames) ? engine::Resources::Load<engine::Sprite>(std::string("UI/Icons/Rarity/") + kNames[q])
                                             : nullptr;
        quality->setSprite(sprite);
        // The image is switched off when there is no sprite and on again when there is one, so a
        // view can be filled repeatedly with different items.
        quality->setEnabled(sprite != nullptr);
    }
}

}  // namespace game::item_texts
