#pragma once

namespace engine {
class SceneObject;
}
namespace game {
class CharacterSelectMgr;
class SkinShop;
}  // namespace game

namespace content {

// Registers the tile templates of the skin screens: "UI/Skins/SkinItem" (the skin panel's carousel
// tile) and "UI/Skins/ShopItem", "UI/Skins/FeaturedItem", "UI/Skins/SaleItem" (the skin shop's).
void RegisterSkinScreenTemplates();

// The screens built into a start-menu canvas.
struct SkinScreens {
    game::CharacterSelectMgr* characterScreen = nullptr;
    game::SkinShop* skinShop = nullptr;
};

// Builds under `canvas` the character screen ("CharacterScreen": "LeftArrow", "RightArrow",
// "SelectButton", "UnlockButton", "SkinButton", the skin panel "SkinPanel" with its "SkinList" carousel,
// "SelectSkinButton", "PurchaseSkinButton", "UnlockSkinButton", "PreviewSkinButton", "BackButton") and
// the skin shop ("SkinShopPanel", hidden: tiles "ShopItem_<skinId>", "ConfirmBuyButton",
// "ConfirmCancelButton", "CloseShopButton"). The animal models are made under `modelParent`, the
// object the start menu shows and hides as its character display.
SkinScreens AddSkinScreens(engine::SceneObject& canvas, engine::SceneObject& modelParent);

}  // namespace content
