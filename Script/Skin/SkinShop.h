#pragma once
#include <vector>

#include "Script/Skin/SkinInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"

namespace engine {
class ObjectTemplate;
}

namespace game {

class SkinShopItem;

// The start menu's skin shop: every locked skin of every animal that can be bought or taken for free,
// sorted by rarity and coin price and filtered by animal, rarity, price band and sale; a row of up to
// three featured (Legendary, Mythic) skins, a daily sale row of up to five skins with a countdown to
// local midnight, the balances, and a confirmation before each purchase.
class SkinShop : public engine::Behaviour {
public:
    // The discount of a skin on sale: what it costs is its shown price x 0.7, rounded half to even.
    static constexpr float kSaleFactor = 0.7f;

    engine::Ref<engine::SceneObject> shopPanel;
    engine::Ref<engine::SceneObject> shopContainer;
    const engine::ObjectTemplate* shopItemPrefab = nullptr;
    engine::Ref<engine::Dropdown> characterFilter, rarityFilter, priceFilter;
    engine::Ref<engine::Toggle> saleOnlyToggle;
    engine::Ref<engine::Text> coinsText, gemsText;
    engine::Ref<engine::Button> refreshButton;
    engine::Ref<engine::SceneObject> featuredContainer;
    const engine::ObjectTemplate* featuredItemPrefab = nullptr;
    engine::Ref<engine::SceneObject> saleContainer;
    const engine::ObjectTemplate* saleItemPrefab = nullptr;
    engine::Ref<engine::Text> saleTimeText;
    engine::Ref<engine::SceneObject> purchaseConfirmPanel;
    engine::Ref<engine::Image> confirmSkinIcon;
    engine::Ref<engine::Text> confirmSkinName, confirmPrice;
    engine::Ref<engine::Button> confirmBuyButton, confirmCancelButton;

    std::vector<engine::Ref<SkinShopItem>> shopItems;
    std::vector<const SkinInfo*> allAvailableSkins;
    const SkinInfo* pendingPurchaseSkin = nullptr;
    int pendingPurchaseCharacterIndex = 0;
    bool pendingUseGems = false;

    // The shop's rules on a skin: for sale when locked and Free or Purchase; on sale when Epic or
    // limited-time; its currency is gems when it has a gem price; the price shown is the gem price or
    // the coin price, and what the shop charges is 0 for a Free skin, else the sale price on sale, else
    // the shown price.
    static bool IsAvailable(const SkinInfo& skin, int characterIndex);
    static bool IsOnSale(const SkinInfo& skin);
    static bool UsesGems(const SkinInfo& skin);
    static int ShownPrice(const SkinInfo& skin);
    static int SalePrice(const SkinInfo& skin);
    static int ChargedPrice(const SkinInfo& skin);
    // The price band of option `value` of the price filter (0 keeps every skin).
    static bool InPriceBand(const SkinInfo& skin, int value);
    // The character of the skin data holding this very record; 0 when none does.
    static int GetCharacterIndexForSkin(const SkinInfo& skin);

    void SetupShop();
    void RefreshCurrency();
    void RefreshShop();
    void UpdateSaleTimer();
    void SetupFilters();
    void LoadAvailableSkins();
    void RefreshShopItems();
    void RefreshFeaturedSkins();
    void RefreshSaleItems();
    // The available skins the filters keep, in load order.
    std::vector<const SkinInfo*> GetFilteredSkins() const;
    void CreateShopItem(const SkinInfo& skin);
    // Keeps the skin as the pending purchase and asks for a confirmation.
    void PurchaseSkin(const SkinInfo& skin, int characterIndex, bool useGems);
    void ShowPurchaseConfirmation(const SkinInfo& skin, bool useGems);
    void OnConfirmPurchase();
    void OnCancelPurchase();
    void OnCharacterFilterChanged(int value);
    void OnRarityFilterChanged(int value);
    void OnPriceFilterChanged(int value);
    void OnSaleOnlyToggleChanged(bool value);
    void OnRefreshButtonClick();
    void OnSkinUnlocked(int characterIndex, const SkinInfo& skin);
    // Hides the shop and shows the start menu's character display again.
    void CloseShopAndShowCharacter();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Destroys the container's children and makes one tile of `prefab` per skin.
    void fillRow(engine::SceneObject* container, const engine::ObjectTemplate* prefab,
                 const std::vector<const SkinInfo*>& skins);
    int unlockedToken_ = 0;
};

}  // namespace game
