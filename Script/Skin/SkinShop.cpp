/*
 * Offers the skins that the characters do not own yet and takes a purchase through a confirmation.
 * LoadAvailableSkins collects the offer in allAvailableSkins, and the main list, the featured row
 * and the sale row are all drawn from it; only the main list heeds the filters. PurchaseSkin just
 * records a request, and OnConfirmPurchase passes it to SkinManager with the charged price. The
 * offer holds pointers into the manager's data and is not updated in place, so RefreshShop has to
 * run after ownership changes.
 */
#include "Script/Skin/SkinShop.h"

#include <algorithm>

#include "Script/PlayerPrefsKey.h"
#include "Script/Skin/SkinItemUI.h"
#include "Script/Skin/SkinManager.h"
#include "Script/Skin/SkinShopItem.h"
#include "Script/UI/StartSceneUI.h"
#include "Script/UI/UiShortcuts.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/util/Format.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"
#include "packages/loc/Localization.h"
#include "packages/loc/LocalizeDropdown.h"

namespace game {
namespace {
// Upper limits for the two rows; fewer matches simply give a shorter row.
constexpr int kFeaturedCount = 3;
constexpr int kSaleCount = 5;
}  // namespace

// Ownership is judged per character. Skins with any other unlock type than Free or Purchase never
// enter the shop, whatever price they carry.
bool SkinShop::IsAvailable(const SkinInfo& skin, int characterIndex) {
    return !skin.IsUnlocked(characterIndex) &&
           (skin.unlockType == SkinUnlockType::Free || skin.unlockType == SkinUnlockType::Purchase);
}

// The sale state comes from the skin alone, so the filter, the sale row and the charged price
// agree on it.
bool SkinShop::IsOnSale(const SkinInfo& skin) { return skin.rarity == SkinRarity::Epic || skin.isLimitedTime; }
bool SkinShop::UsesGems(const SkinInfo& skin) { return skin.gemPrice > 0; }
// The number has no unit of its own: UsesGems tells whether it counts gems or coins. A skin with
// both prices is shown in gems.
int SkinShop::ShownPrice(const SkinInfo& skin) { return UsesGems(skin) ? skin.gemPrice : skin.price; }

int SkinShop::SalePrice(const SkinInfo& skin) {
    // Single precision, as the price has always been worked out: 25 x 0.7 gives 17.5 and so 18.
    return engine::RoundHalfEven(static_cast<float>(ShownPrice(skin)) * kSaleFactor);
}

// The only place that decides what the buyer pays; the confirmation text and the purchase both
// call it, so they show and charge the same amount. Free is tested first, so a free limited-time
// skin costs 0 even if it has a price. With the factor 0.7, an Epic skin for 100 comes to 70.
int SkinShop::ChargedPrice(const SkinInfo& skin) {
    if (skin.unlockType == SkinUnlockType::Free) return 0;
    return IsOnSale(skin) ? SalePrice(skin) : ShownPrice(skin);
}

// The value is the option's position in the price dropdown filled by SetupFilters; reordering one
// side requires the same change in the other. Bands look at the full prices, not at sale prices.
bool SkinShop::InPriceBand(const SkinInfo& skin, int value) {
    switch (value) {
        case 1: return skin.unlockType == SkinUnlockType::Free;
        case 2: return skin.price > 0 && skin.gemPrice == 0;
        case 3: return skin.gemPrice > 0;
        // This band needs both prices at 100 or below, while the next two accept either one. A
        // skin for 50 coins or 200 gems is therefore only in band 5 of these three, and one for
        // 200 coins or 600 gems is in both 5 and 6. Exactly 100 belongs here, not in band 5.
        case 4: return skin.price <= 100 && skin.gemPrice <= 100;
        case 5: return (skin.price >= 101 && skin.price <= 500) || (skin.gemPrice >= 101 && skin.gemPrice <= 500);
        case 6: return skin.price > 500 || skin.gemPrice > 500;
        default: return true;
    }
}

// Finds the owner by the skin's address, so the argument must be the manager's own element; a copy
// matches nothing and gives 0.
int SkinShop::GetCharacterIndexForSkin(const SkinInfo& skin) {
    if (SkinManager* manager = SkinManager::Instance())
        for (const auto& data : manager->characterSkinDatas)
            if (data)
                for (const auto& s : data->skins)
                    if (&s == &skin) return data->characterIndex;
    return 0;
}

void SkinShop::Awake() { SetupShop(); }

// Adds listeners without checking for earlier ones, so it must run once per object; Awake is its
// caller here.
void SkinShop::SetupShop() {
    engine::Ref<SkinShop> self(this);
    if (refreshButton) refreshButton->onClick.AddListener(self, [self] { self->OnRefreshButtonClick(); });
    if (confirmBuyButton) confirmBuyButton->onClick.AddListener(self, [self] { self->OnConfirmPurchase(); });
    if (confirmCancelButton) confirmCancelButton->onClick.AddListener(self, [self] { self->OnCancelPurchase(); });
    if (characterFilter) characterFilter->onValueChanged.AddListener(self, [self](int v) { self->OnCharacterFilterChanged(v); });
    if (rarityFilter) rarityFilter->onValueChanged.AddListener(self, [self](int v) { self->OnRarityFilterChanged(v); });
    if (priceFilter) priceFilter->onValueChanged.AddListener(self, [self](int v) { self->OnPriceFilterChanged(v); });
    if (saleOnlyToggle) saleOnlyToggle->onValueChanged.AddListener(self, [self](bool on) { self->OnSaleOnlyToggleChanged(on); });
    SetupFilters();
    if (purchaseConfirmPanel) purchaseConfirmPanel->SetActive(false);
}

void SkinShop::SetupFilters() {
    if (characterFilter) {
        std::vector<loc::LocalizeDropdown::Option> options{{"Skins_AllAnimals", "全部角色"}};
        // The characters are read this one time. Without a manager at that moment the dropdown
        // offers only the entry for all of them.
        if (SkinManager* manager = SkinManager::Instance())
            for (const auto& data : manager->characterSkinDatas)
                if (data) options.push_back({"Animal_" + data->characterName, data->characterName});
        characterFilter->sceneObject().GetOrAddComponent<loc::LocalizeDropdown>().SetOptions(std::move(options));
    }
    if (rarityFilter) {
        std::vector<loc::LocalizeDropdown::Option> options{{"Skins_AllRarities", "全部稀有度"}};
        for (int r = 0; r < kSkinRarityCount; ++r) {
            const std::string name = SkinManager::GetRarityName(static_cast<SkinRarity>(r));
            options.push_back({"Rarity_" + name, name});
        }
        rarityFilter->sceneObject().GetOrAddComponent<loc::LocalizeDropdown>().SetOptions(std::move(options));
    }
    if (priceFilter) {
        priceFilter->sceneObject().GetOrAddComponent<loc::LocalizeDropdown>().SetOptions(
            {{"Skins_AllPrices", "全部价格"}, {"Skins_Free", "免费"}, {"Skins_Coins", "金币"}, {"Skins_Gems", "宝石"},
             {"", "0-100"}, {"", "100-500"}, {"", "500+"}});
    }
}

// Rebuilds everything at each enabling, because OnDisable drops the unlock listener and changes
// made in the meantime were not reported to the shop.
void SkinShop::OnEnable() {
    RefreshCurrency();
    RefreshShop();
    UpdateSaleTimer();
    if (SkinManager* manager = SkinManager::Instance()) {
        engine::Ref<SkinShop> self(this);
        unlockedToken_ = manager->OnSkinUnlocked.AddListener(
            self, [self](int i, const SkinInfo& s) { self->OnSkinUnlocked(i, s); });
    }
}

void SkinShop::OnDisable() {
    if (SkinManager* manager = SkinManager::Instance(); manager && unlockedToken_)
        manager->OnSkinUnlocked.RemoveListener(unlockedToken_);
    // Zero stands for no subscription, so a second disabling has nothing to remove.
    unlockedToken_ = 0;
}

void SkinShop::Update() { UpdateSaleTimer(); }

void SkinShop::RefreshCurrency() {
    if (coinsText) coinsText->text = std::to_string(PlayerPrefsKey::GetGameCoins());
    if (gemsText) gemsText->text = std::to_string(PlayerPrefsKey::GetGameGems());
}

// Loading comes first, since the three lists that follow read allAvailableSkins.
void SkinShop::RefreshShop() {
    LoadAvailableSkins();
    RefreshShopItems();
    RefreshFeaturedSkins();
    RefreshSaleItems();
}

void SkinShop::UpdateSaleTimer() {
    if (!saleTimeText) return;
    const engine::Time::LocalTime now = engine::Time::localNow();
    // The calendar clock has no zone: a day is 24 hours to its midnight.
    const int left = 24 * 3600 - (now.hour * 3600 + now.minute * 60 + now.second);
    if (left > 0) saleTimeText->text = engine::Format("{0:D2}:{1:D2}:{2:D2}", left / 3600, left / 60 % 60, left % 60);
    else saleTimeText->text = "00:00:00";
}

void SkinShop::LoadAvailableSkins() {
    // Emptied before the manager is looked up, so without a manager the shop shows no skins
    // instead of old ones.
    allAvailableSkins.clear();
    SkinManager* manager = SkinManager::Instance();
    if (!manager) return;
    for (const auto& data : manager->characterSkinDatas)
        if (data)
            for (const auto& skin : data->skins)
                if (IsAvailable(skin, data->characterIndex)) allAvailableSkins.push_back(&skin);
}

// Reads the widgets at each call, and a missing widget does not filter. A skin must pass every
// filter that is set.
std::vector<const SkinInfo*> SkinShop::GetFilteredSkins() const {
    std::vector<const SkinInfo*> out;
    const int character = characterFilter ? characterFilter->value() : 0;
    const int rarity = rarityFilter ? rarityFilter->value() : 0;
    const int price = priceFilter ? priceFilter->value() : 0;
    const bool saleOnly = saleOnlyToggle && saleOnlyToggle->isOn();
    // Stays null when the chosen character has no entry in the manager's data; every skin is then
    // rejected, rather than the filter being ignored.
    const CharacterSkinData* only = nullptr;
    if (character > 0)
        if (SkinManager* manager = SkinManager::Instance();
            manager && character - 1 < static_cast<int>(manager->characterSkinDatas.size()))
            only = manager->characterSkinDatas[static_cast<std::size_t>(character - 1)].get();
    for (const SkinInfo* skin : allAvailableSkins) {
        if (character > 0) {
            const bool held = only && std::any_of(only->skins.begin(), only->skins.end(),
                                                  [skin](const SkinInfo& s) { return &s == skin; });
            if (!held) continue;
        }
        if (rarity > 0 && static_cast<int>(skin->rarity) != rarity - 1) continue;
        if (!InPriceBand(*skin, price)) continue;
        if (saleOnly && !IsOnSale(*skin)) continue;
        out.push_back(skin);
    }
    return out;
}

// Replaces the tiles of the main list only. It filters the offer already loaded, so a change of
// ownership shows up only after LoadAvailableSkins has run.
void SkinShop::RefreshShopItems() {
    for (auto& item : shopItems)
        if (item) engine::Destroy(item->sceneObject());
    shopItems.clear();
    std::vector<const SkinInfo*> skins = GetFilteredSkins();
    // Higher rarity values come first, and within a rarity the higher coin price; gem prices play
    // no part. Skins that tie on both keep the order of the manager's data, so the tiles do not
    // change places from one refresh to the next.
    std::stable_sort(skins.begin(), skins.end(), [](const SkinInfo* a, const SkinInfo* b) {
        if (a->rarity != b->rarity) return a->rarity > b->rarity;
        return a->price > b->price;
    });
    for (const SkinInfo* skin : skins) CreateShopItem(*skin);
}

// A template without SkinShopItem is logged and its tile destroyed, so shopItems holds only tiles
// that were set up.
void SkinShop::CreateShopItem(const SkinInfo& skin) {
    if (!shopItemPrefab || !shopContainer) return;
    auto& tile = engine::Instantiate(*shopItemPrefab, shopContainer.get());
    auto* item = tile.GetComponent<SkinShopItem>();
    if (!item) {
        engine::Log::Error("SkinShop: the tile template " + shopItemPrefab->name() + " has no SkinShopItem");
        engine::Destroy(tile);
        return;
    }
    // Named after its skin, so that input scripts can tap it.
    tile.setName("ShopItem_" + skin.skinId);
    item->Setup(skin, GetCharacterIndexForSkin(skin), this);
    shopItems.emplace_back(item);
}

// Owns the whole content of the container: every child goes, including any placed there by hand.
// Without a prefab the row ends up empty.
void SkinShop::fillRow(engine::SceneObject* container, const engine::ObjectTemplate* prefab,
                       const std::vector<const SkinInfo*>& skins) {
    if (!container) return;
    for (auto& child : container->children())
        if (!child->destroyRequested()) engine::Destroy(*child);
    if (!prefab) return;
    for (const SkinInfo* skin : skins) {
        auto& tile = engine::Instantiate(*prefab, container);
        if (auto* item = tile.GetComponent<SkinShopItem>()) item->Setup(*skin, GetCharacterIndexForSkin(*skin), this);
    }
}

// Takes the first Legendary or Mythic skins in data order, without sorting by rarity or price.
void SkinShop::RefreshFeaturedSkins() {
    std::vector<const SkinInfo*> featured;
    for (const SkinInfo* skin : allAvailableSkins)
        if (static_cast<int>(featured.size()) < kFeaturedCount &&
            (skin->rarity == SkinRarity::Legendary || skin->rarity == SkinRarity::Mythic))
            featured.push_back(skin);
    fillRow(featuredContainer.get(), featuredItemPrefab, featured);
}

// A skin may be in this row, the featured row and the main list at once, since no list removes
// what another shows.
void SkinShop::RefreshSaleItems() {
    std::vector<const SkinInfo*> sale;
    for (const SkinInfo* skin : allAvailableSkins)
        if (static_cast<int>(sale.size()) < kSaleCount && IsOnSale(*skin)) sale.push_back(skin);
    fillRow(saleContainer.get(), saleItemPrefab, sale);
}

// Spends nothing yet. There is a single pending request, so a new call replaces the earlier one.
// The fields are set before the panel opens because ShowPurchaseConfirmation reads the character
// index from them for the skin's name.
void SkinShop::PurchaseSkin(const SkinInfo& skin, int characterIndex, bool useGems) {
    pendingPurchaseSkin = &skin;
    pendingPurchaseCharacterIndex = characterIndex;
    pendingUseGems = useGems;
    ShowPurchaseConfirmation(skin, useGems);
}

void SkinShop::ShowPurchaseConfirmation(const SkinInfo& skin, bool useGems) {
    if (!purchaseConfirmPanel) return;
    purchaseConfirmPanel->SetActive(true);
    if (confirmSkinIcon) confirmSkinIcon->setSprite(skin.icon.get());
    using loc::Localization;
    if (confirmSkinName)
        confirmSkinName->text = Localization::Translate(SkinNameTerm(pendingPurchaseCharacterIndex, skin.skinId), skin.skinName);
    if (confirmPrice)
        confirmPrice->text = engine::Format("{0} {1}", ChargedPrice(skin),
                                            useGems ? Localization::Translate("Skins_Gems", "宝石")
                                                    : Localization::Translate("Skins_Coins", "金币"));
}

// The request ends here whether or not the manager accepts it: the panel closes and the pending
// skin is cleared, so a second click finds nothing to buy. Only a successful purchase refreshes
// the shop and plays the sound.
void SkinShop::OnConfirmPurchase() {
    if (!pendingPurchaseSkin) return;
    // Refers to the manager's element, not to an entry of allAvailableSkins, so the rebuild in
    // RefreshShop does not take it away.
    const SkinInfo& skin = *pendingPurchaseSkin;
    SkinManager* manager = SkinManager::Instance();
    if (manager && manager->PurchaseSkin(pendingPurchaseCharacterIndex, skin.skinId, pendingUseGems, ChargedPrice(skin))) {
        RefreshCurrency();
        RefreshShop();
        PlayButtonSound();
    }
    if (purchaseConfirmPanel) purchaseConfirmPanel->SetActive(false);
    pendingPurchaseSkin = nullptr;
}

// Forgets the pending skin, so a later confirm click does nothing until PurchaseSkin is called
// again.
void SkinShop::OnCancelPurchase() {
    if (purchaseConfirmPanel) purchaseConfirmPanel->SetActive(false);
    pendingPurchaseSkin = nullptr;
    PlayButtonSound();
}

// Filters rebuild only the main list; the featured and sale rows do not depend on them.
void SkinShop::OnCharacterFilterChanged(int) { RefreshShopItems(); }
void SkinShop::OnRarityFilterChanged(int) { RefreshShopItems(); }
void SkinShop::OnPriceFilterChanged(int) { RefreshShopItems(); }
void SkinShop::OnSaleOnlyToggleChanged(bool) { RefreshShopItems(); }

void SkinShop::OnRefreshButtonClick() {
    RefreshShop();
    PlayButtonSound();
}

// Reacts to an unlock of any character, since the offer covers them all. The balances are read
// again because the unlock may have cost coins or gems.
void SkinShop::OnSkinUnlocked(int, const SkinInfo&) {
    RefreshShop();
    RefreshCurrency();
}

void SkinShop::CloseShopAndShowCharacter() {
    if (shopPanel) shopPanel->SetActive(false);
    // Without a start menu or its character parent, only the shop panel is closed.
    if (StartSceneUI* menu = StartSceneUI::main.get(); menu && menu->m_characterParent)
        menu->m_characterParent->SetActive(true);
    engine::Log::Info("已关闭皮肤商店并返回角色选择界面，显示新购买的角色和皮肤");
}

}  // namespace game
