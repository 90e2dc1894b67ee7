#pragma once

namespace engine {
class SceneObject;
}

namespace content {

struct StartMenuParts;

// Registers the tile templates of the skin screens: "UI/Skins/SkinItem" (the skin panel's carousel
// tile) and "UI/Skins/ShopItem", "UI/Skins/FeaturedItem", "UI/Skins/SaleItem" (the skin shop's).
void RegisterSkinScreenTemplates();

// The start menu's character tab: its page, then the character screen on it ("CharacterScreen":
// "LeftArrow", "RightArrow", "SelectCharacterButton", "UnlockCharacterButton", "SkinButton" and the
// skin panel "SkinPanel" with its "SkinList" carousel, "SelectSkinButton", "PurchaseSkinButton",
// "UnlockSkinButton", "PreviewSkinButton", "SkinBackButton"). The animal models go under the menu's
// character display.
void BuildCharacterSelectPage(StartMenuParts& parts, engine::SceneObject& page);
// The skin shop on the start menu ("SkinShopPanel", opened by "SkinShopButton" on the character tab:
// tiles "ShopItem_<skinId>" with their "BuyButton", "ConfirmBuyButton", "ConfirmCancelButton",
// "CloseShopButton").
void AddSkinShop(StartMenuParts& parts);

}  // namespace content
