#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "Script/Items/GameItem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace game {

// The item shop's grouping: the ids shown, in order.
struct ItemShopCategory {
    std::string categoryName;
    ItemType itemType = ItemType::None;
    std::vector<int> items;
};

// The price of an item: gems when its gem price is 1 or more, else coins. Shown and charged alike.
struct ShopPrice {
    bool gems = false;
    int amount = 0;
    static ShopPrice Of(const GameItem& item);
};

// Why a purchase or exchange can or cannot go ahead.
enum class PurchaseStatus { Success, NoItemSystems, UnknownItem, InsufficientFunds, InventoryFull, NotAdded };
// Returns the status's name ("insufficientFunds").
std::string_view PurchaseStatusName(PurchaseStatus status);

struct PurchaseResult {
    PurchaseStatus status = PurchaseStatus::NoItemSystems;
    ShopPrice price;
    bool ok() const { return status == PurchaseStatus::Success; }
};

// The shop panel of the menus and the HUD: exchanges gems for coins at two fixed rates and sells the
// items of the item shop for coins or gems into the inventory. Each purchase is checked in full first
// and changes nothing when refused. Lives with its scene.
class ShopUI : public engine::Behaviour {
public:
    static inline engine::Ref<ShopUI> Instance;

    // Gems paid and coins received by the two exchanges.
    static constexpr int kSmallExchangeGems = 60, kSmallExchangeCoins = 1600;
    static constexpr int kLargeExchangeGems = 500, kLargeExchangeCoins = 16000;
    // Seconds an exchange's effect panel stays on.
    static constexpr float kEffectSeconds = 3;
    // The three categories of the item shop, in order.
    static const std::vector<ItemShopCategory>& BuiltInCategories();

    engine::Ref<engine::SceneObject> Panel_Store;
    engine::Ref<engine::SceneObject> Panel_ItemShop;
    engine::Ref<engine::SceneObject> Panel_PurchaseCompleted;
    engine::Ref<engine::Image> ProductsImg;
    engine::Ref<engine::Text> ProductsAmountText;
    engine::Ref<engine::Text> gem60PriceText;
    engine::Ref<engine::Text> gem500PriceText;
    // Parent of the item views; the view template carries a button (and optional "Name", "Price" and
    // "Icon" children the shop fills).
    engine::Ref<engine::SceneObject> itemShopContent;
    engine::Ref<engine::SceneObject> itemShopItemPrefab;
    std::vector<ItemShopCategory> itemCategories;
    // Whether the start menu's character display was showing when the store panel opened.
    bool isShowCharacter = false;

    void ShowStorePanel();
    void HideStorePanel();
    void ShowItemShop();
    void HideItemShop();
    void HidePurchaseCompletedPanel();
    // The exchanges; effectPanel (optional) is switched on with its particles for kEffectSeconds.
    void BuyCoinWith60Gem(engine::SceneObject* effectPanel);
    void BuyCoinWith500Gem(engine::SceneObject* effectPanel);
    // Checks an exchange without changing anything, then carries it out.
    PurchaseResult QueryExchange(int gemCost) const;
    PurchaseResult ExecuteExchange(int gemCost, int coinReward, engine::SceneObject* effectPanel);
    // Checks a purchase of one unit without changing anything.
    PurchaseResult QueryPurchase(int itemId) const;
    // Checks, pays, adds one unit; a unit the bag refuses is paid back.
    PurchaseResult ExecutePurchase(int itemId);
    // The item views' buttons: one purchase, each refusal logged.
    void BuyItem(int itemId);
    void RefreshCoinExchangePriceColors();
    void InitializeItemShop();
    void RefreshItemShop();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine HideEffectPanel(engine::Ref<engine::SceneObject> panel);
    void fillView(engine::SceneObject& view, const GameItem& item) const;
    // The effect panel shown by the last exchange, hidden again when the shop goes away.
    engine::Ref<engine::SceneObject> effectPanel_;
    bool started_ = false;
};

}  // namespace game
