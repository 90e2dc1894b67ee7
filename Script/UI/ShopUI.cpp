/*
 * Runs the shop: gem-to-coin exchanges and single-unit item purchases, both working directly on
 * the balances kept by PlayerPrefsKey. Each trade has a Query method that only checks and an
 * Execute method that calls it first and then moves the currency. Start loads the categories and
 * builds one view per buyable item, whose button leads through BuyItem to ExecutePurchase. Prices
 * come from ShopPrice::Of both for display and for charging, so the two agree. After a trade the
 * exchange prices are coloured again, since the gem balance may have changed.
 */
#include "Script/UI/ShopUI.h"

#include "Script/Items/EnhancedInventory.h"
#include "Script/Items/ItemManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/AudioManager.h"
#include "Script/UI/ItemTexts.h"
#include "Script/UI/StartSceneUI.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Selectable.h"
#include "engine/util/Format.h"
#include "engine/util/Log.h"
#include "packages/loc/Localization.h"
#include "packages/uiparticles/UIParticle.h"

namespace game {
namespace {
constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};

int balance(bool gems) { return gems ? PlayerPrefsKey::GetGameGems() : PlayerPrefsKey::GetGameCoins(); }
// The sign gives the direction: -1 charges and +1 refunds. A price of 5 gems with -1 adds -5 to
// the gems and leaves the coins alone.
void pay(const ShopPrice& price, int sign) {
    if (price.gems) PlayerPrefsKey::AddGameGems(sign * price.amount);
    else PlayerPrefsKey::AddGameCoins(sign * price.amount);
}
}  // namespace

ShopPrice ShopPrice::Of(const GameItem& item) {
    // A gem price wins over a coin price. With gemPrice 5 and buyPrice 200 the item costs 5 gems;
    // with gemPrice 0 it costs 200 coins.
    if (item.gemPrice >= 1) return {true, item.gemPrice};
    return {false, item.buyPrice};
}

std::string_view PurchaseStatusName(PurchaseStatus status) {
    switch (status) {
        case PurchaseStatus::Success: return "success";
        case PurchaseStatus::NoItemSystems: return "noItemSystems";
        case PurchaseStatus::UnknownItem: return "unknownItem";
        case PurchaseStatus::InsufficientFunds: return "insufficientFunds";
        case PurchaseStatus::InventoryFull: return "inventoryFull";
        case PurchaseStatus::NotAdded: return "notAdded";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new status lacks a name.
    return "unknown";
}

const std::vector<ItemShopCategory>& ShopUI::BuiltInCategories() {
    // Built on the first call and shared afterwards. Listing an id here is not enough to sell it:
    // RefreshItemShop also wants a template that can be bought.
    static const std::vector<ItemShopCategory> categories = {
        {.categoryName = "消耗品", .itemType = ItemType::Consumable, .items = {1001, 1002, 1003, 1011, 1012, 1013, 1021}},
        {.categoryName = "功能道具", .itemType = ItemType::Functional, .items = {2001, 2002, 2003, 2004}},
        {.categoryName = "合成材料", .itemType = ItemType::Material, .items = {4001, 4002, 4003, 4011}},
    };
    return categories;
}

void ShopUI::Awake() { Instance = this; }

void ShopUI::OnEnable() { RefreshCoinExchangePriceColors(); }

void ShopUI::Start() {
    RefreshCoinExchangePriceColors();
    InitializeItemShop();
}

void ShopUI::OnDisable() {
    // Switching the shop off stops the hide routine; the effect must not stay on until the next exchange.
    if (effectPanel_) effectPanel_->SetActive(false);
    effectPanel_.reset();
}

void ShopUI::OnDestroy() {
    // Another shop may have taken over Instance in its Awake before this one is destroyed; its
    // entry must not be cleared.
    if (Instance == this) Instance = nullptr;
}

void ShopUI::ShowStorePanel() {
    // The start menu's character display comes back as it was when the store closes (whoever hides
    // it meanwhile, like the skin manager when a skin is too dear).
    if (StartSceneUI* menu = StartSceneUI::main.get())
        isShowCharacter = menu->m_characterParent && menu->m_characterParent->activeSelf();
    // The shop's own object goes on as well as the panel, because HideStorePanel switches that
    // object off and not Panel_Store.
    sceneObject().SetActive(true);
    if (Panel_Store) Panel_Store->SetActive(true);
}

void ShopUI::HideStorePanel() {
    if (StartSceneUI* menu = StartSceneUI::main.get())
        if (menu->m_characterParent) menu->m_characterParent->SetActive(isShowCharacter);
    sceneObject().SetActive(false);
}

void ShopUI::ShowItemShop() {
    if (Panel_ItemShop) Panel_ItemShop->SetActive(true);
    RefreshItemShop();
}

void ShopUI::HideItemShop() {
    if (Panel_ItemShop) Panel_ItemShop->SetActive(false);
}

void ShopUI::HidePurchaseCompletedPanel() {
    if (Panel_PurchaseCompleted) Panel_PurchaseCompleted->SetActive(false);
}

void ShopUI::RefreshCoinExchangePriceColors() {
    const int gems = PlayerPrefsKey::GetGameGems();
    if (gem60PriceText) {
        gem60PriceText->text = std::to_string(kSmallExchangeGems);
        // Having exactly the cost is enough: 60 gems show white, 59 show red. QueryExchange draws
        // the line at the same point.
        gem60PriceText->color = gems < kSmallExchangeGems ? kRed : kWhite;
    }
    if (gem500PriceText) {
        gem500PriceText->text = std::to_string(kLargeExchangeGems);
        gem500PriceText->color = gems < kLargeExchangeGems ? kRed : kWhite;
    }
}

void ShopUI::BuyCoinWith60Gem(engine::SceneObject* effectPanel) {
    ExecuteExchange(kSmallExchangeGems, kSmallExchangeCoins, effectPanel);
}

void ShopUI::BuyCoinWith500Gem(engine::SceneObject* effectPanel) {
    ExecuteExchange(kLargeExchangeGems, kLargeExchangeCoins, effectPanel);
}

PurchaseResult ShopUI::QueryExchange(int gemCost) const {
    const ShopPrice price{true, gemCost};
    if (PlayerPrefsKey::GetGameGems() < gemCost) return {PurchaseStatus::InsufficientFunds, price};
    return {PurchaseStatus::Success, price};
}

PurchaseResult ShopUI::ExecuteExchange(int gemCost, int coinReward, engine::SceneObject* effectPanel) {
    // Everything that can refuse the exchange is settled before a balance is touched. With 100
    // gems the small exchange leaves 40 and adds 1600 coins; with 59 it returns here and nothing
    // changes.
    PurchaseResult check = QueryExchange(gemCost);
    if (!check.ok()) {
        engine::Log::Info("宝石不足，无法兑换金币");
        return check;
    }
    PlayerPrefsKey::AddGameGems(-gemCost);
    PlayerPrefsKey::AddGameCoins(coinReward);
    if (effectPanel) {
        effectPanel->SetActive(true);
        uiparticles::UIParticle::PlayAll(*effectPanel);
        // Remembered so that OnDisable can hide the effect if the shop closes before the routine
        // has finished.
        effectPanel_ = effectPanel;
        if (sceneObject().activeInHierarchy()) StartRoutine(HideEffectPanel(effectPanel_));
    }
    RefreshCoinExchangePriceColors();
    return check;
}

// The panel is taken by value, so the routine holds its own reference during the wait, whatever
// happens to effectPanel_ meanwhile. It is tested again afterwards because the panel may be gone
// by then.
engine::Routine ShopUI::HideEffectPanel(engine::Ref<engine::SceneObject> panel) {
    co_await engine::Seconds(kEffectSeconds);
    if (panel) panel->SetActive(false);
}

void ShopUI::InitializeItemShop() {
    if (!ItemManager::Instance) return;
    // Replaces whatever itemCategories held, so a different selection has to be set after this
    // call and followed by RefreshItemShop.
    itemCategories = BuiltInCategories();
    RefreshItemShop();
}

void ShopUI::fillView(engine::SceneObject& view, const GameItem& item) const {
    view.setName("ShopItem_" + std::to_string(item.id));
    // Children of the template are optional, and one that is missing or has no text is passed
    // over.
    if (auto* name = view.FindChild("Name"); name && name->GetComponent<engine::Text>())
        name->GetComponent<engine::Text>()->text = ItemManager::DisplayName(item);
    if (auto* price = view.FindChild("Price"); price && price->GetComponent<engine::Text>()) {
        const ShopPrice p = ShopPrice::Of(item);
        price->GetComponent<engine::Text>()->text =
            std::to_string(p.amount) + " " + loc::Localization::GetTranslation(p.gems ? "Items_Gems" : "Items_Coins");
    }
    item_texts::ShowPictures(view, item);
}

void ShopUI::RefreshItemShop() {
    if (!itemShopContent || !ItemManager::Instance) return;
    // Last child first, at once, so the new views are the only children.
    while (itemShopContent->childCount() > 0)
        engine::DestroyImmediate(itemShopContent->child(itemShopContent->childCount() - 1));
    for (const auto& category : itemCategories) {
        for (int id : category.items) {
            const GameItem* item = ItemManager::Instance->GetItemTemplate(id);
            // Unknown ids and items not for sale are left out without a log entry, so the shop can
            // show fewer views than the categories have ids.
            if (!item || !item->canBuy || !itemShopItemPrefab) continue;
            engine::SceneObject* view = engine::Instantiate(*itemShopItemPrefab, itemShopContent.get());
            if (!view) continue;
            fillView(*view, *item);
            // Each handler captures its own copy of the id and looks the item up again when
            // clicked, so it doesn't depend on the template pointer found here.
            if (auto* button = view->GetComponentInChildren<engine::Button>(true))
                button->onClick.AddListener(engine::Ref<ShopUI>(this), [this, id] { BuyItem(id); });
        }
    }
}

// The checks run from the most basic to the most specific, and the first that fails decides the
// status. The price is filled in only once the item is known; before that the result carries a
// default one.
PurchaseResult ShopUI::QueryPurchase(int itemId) const {
    if (!ItemManager::Instance || !EnhancedInventory::Instance) return {PurchaseStatus::NoItemSystems, {}};
    const GameItem* item = ItemManager::Instance->GetItemTemplate(itemId);
    if (!item) return {PurchaseStatus::UnknownItem, {}};
    const ShopPrice price = ShopPrice::Of(*item);
    // A coin price below 1 is refused, so an item with both prices at 0 can't be had for nothing,
    // although a balance of 0 would cover it. Gem prices need no such test, as ShopPrice::Of picks
    // gems only from 1 upwards.
    if ((!price.gems && price.amount < 1) || balance(price.gems) < price.amount)
        return {PurchaseStatus::InsufficientFunds, price};
    const EnhancedInventory& bag = *EnhancedInventory::Instance;
    // In a full bag a stackable item is refused here only when none is held, since an existing
    // stack may still take one more. Other cases are left to AddItem, whose refusal
    // ExecutePurchase pays back.
    if (bag.IsInventoryFull() && item->isStackable && bag.GetItemCount(itemId) == 0)
        return {PurchaseStatus::InventoryFull, price};
    return {PurchaseStatus::Success, price};
}

PurchaseResult ShopUI::ExecutePurchase(int itemId) {
    PurchaseResult check = QueryPurchase(itemId);
    switch (check.status) {
        case PurchaseStatus::Success: break;
        case PurchaseStatus::UnknownItem: engine::Log::Warning(engine::Format("未找到道具ID: {0}", itemId)); return check;
        case PurchaseStatus::InsufficientFunds: engine::Log::Info("货币不足，无法购买道具"); return check;
        case PurchaseStatus::InventoryFull: engine::Log::Info("背包已满，无法购买道具"); return check;
        default: return check;
    }
    // A Success from QueryPurchase means both singletons and the template exist, so they are used
    // below without another test.
    const GameItem* item = ItemManager::Instance->GetItemTemplate(itemId);
    pay(check.price, -1);
    // Payment comes before the item, so a refusal has to be undone: an item at 200 coins takes 200
    // and gives 200 back. The status then becomes NotAdded, though the check itself had passed.
    if (EnhancedInventory::Instance->AddItem(item, 1) < 1) {
        pay(check.price, +1);
        engine::Log::Info("购买失败，已退还货币");
        return {PurchaseStatus::NotAdded, check.price};
    }
    if (AudioManager::main) AudioManager::main->PlaySound("BuyItem");
    RefreshCoinExchangePriceColors();
    // The confirmation panel is optional; the purchase is already complete at this point and
    // counts without it.
    if (Panel_PurchaseCompleted) {
        if (ProductsImg && item->icon) ProductsImg->setSprite(item->icon.get());
        if (ProductsAmountText) ProductsAmountText->text = "+1";
        Panel_PurchaseCompleted->SetActive(true);
    }
    return check;
}

void ShopUI::BuyItem(int itemId) { ExecutePurchase(itemId); }

}  // namespace game
