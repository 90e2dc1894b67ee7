#pragma once

namespace content {

// Registers the templates of the item views: "UI/Items/ShopItem", "UI/Items/InventorySlot" and
// "UI/Items/RecipeView".
void RegisterItemPanelTemplates();
// Creates, in the scene being built, the item canvas of the HUD: a menu of three buttons
// ("SignInButton", "BagButton", "ShopButton"), each showing its panel and hiding the others: the
// sign-in panel ("DailyRewardPanel", claim with "ClaimButton"), the bag ("InventoryPanel", with the
// crafting recipes) and the shop ("ShopPanel": "Gem60Button", "Gem500Button", the item views
// "ShopItem_<id>" and the confirmation "Panel_PurchaseCompleted").
void AddItemPanels();

}  // namespace content
