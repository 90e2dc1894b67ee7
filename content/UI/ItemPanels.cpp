/*
 * Builds the daily reward, bag and shop panels with the menu row that switches between them, and
 * registers the templates of the cells shown in their lists. The cell templates are loaded by path
 * while the panels are built, so RegisterItemPanelTemplates belongs before AddItemPanels. The
 * builders put the widgets into the fields of each panel's component, which works with them later.
 * A shared list of panel references, in the order of the menu buttons, lets each button close the
 * other panels before it opens its own; the shop is opened and closed through its own methods.
 */
#include "content/UI/ItemPanels.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Script/UI/DailyRewardPanel.h"
#include "Script/UI/InventoryPanel.h"
#include "Script/UI/ShopUI.h"
#include "content/UI/MenuBuild.h"
#include "content/UI/UiBuild.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Layers.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DialogDimmer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/SafeAreaInset.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"
#include "packages/loc/Localize.h"
#include "packages/uiparticles/UIParticle.h"

namespace content {
namespace {
using engine::SceneObject;
using engine::Vector2;

constexpr engine::Color kCell = menu::kCellColor;
constexpr engine::Color kButton = menu::kButtonColor;

// A rectangle at `at` from its anchor (the parent's centre unless given).
SceneObject& box(SceneObject& parent, const char* name, Vector2 size, Vector2 at = {}, Vector2 anchor = {0.5f, 0.5f}) {
    auto& obj = SceneObject::Create(name, &parent);
    auto& rect = obj.AddComponent<engine::UiRect>();
    // Equal anchors give a fixed size, with `at` leading from the anchor to the rectangle's
    // centre: 600 by 90 at -320, -60 from the upper right corner ends 20 from the right edge and
    // 15 from the top.
    rect.setAnchorMin(anchor);
    rect.setAnchorMax(anchor);
    rect.setSizeDelta(size);
    rect.setAnchoredPosition(at);
    return obj;
}

engine::Text& label(SceneObject& parent, const char* name, Vector2 size, Vector2 at, int fontSize, const char* term = nullptr) {
    auto& text = box(parent, name, size, at).AddComponent<engine::Text>();
    text.fontSize = fontSize;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.raycastTarget = false;
    if (term) text.sceneObject().AddComponent<loc::Localize>().SetTerm(term);
    return text;
}

engine::Image& background(SceneObject& obj, engine::Color color) {
    auto& image = obj.AddComponent<engine::Image>();
    image.color = color;
    return image;
}

engine::Button& button(SceneObject& parent, const char* name, Vector2 size, Vector2 at, const char* term,
                       Vector2 anchor = {0.5f, 0.5f}) {
    auto& obj = box(parent, name, size, at, anchor);
    menu::Rounded(obj, kButton);
    // With a null term the button has no caption, and the caller adds a label it can write to.
    if (term) label(obj, "Text", size, {}, menu::kTextSize, term);
    return obj.AddComponent<engine::Button>();
}

// A scrolling grid: the returned content object (named `name`) holds the cells.
SceneObject& grid(SceneObject& parent, const char* name, Vector2 size, Vector2 at, Vector2 cell, int columns) {
    // The list's outer object keeps the name with "View" added, and the inner one, which the cells
    // go into, takes the plain name.
    auto& obj = menu::ScrollList(parent, (std::string(name) + "View").c_str(), size, at);
    obj.setName(name);
    auto& layout = obj.AddComponent<engine::GridLayoutGroup>();
    layout.cellSize = cell;
    layout.spacing = {10, 10};
    // The column count is fixed, so more cells add rows. Five cells of 255 with gaps of 10 take
    // 1315 of the 1340 given by the callers.
    layout.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    layout.constraintCount = columns;
    layout.childAlignment = engine::TextAnchor::UpperCenter;
    return obj;
}

SceneObject& panel(SceneObject& canvas, const char* name, const char* titleTerm, std::function<void()> onClose = nullptr) {
    return menu::Dialog(canvas, name, {1400, 750}, titleTerm, true, std::move(onClose));
}

SceneObject* prefab(const char* path) { return engine::Resources::Load<SceneObject>(path); }

void buildDailyReward(SceneObject& canvas, std::vector<engine::Ref<SceneObject>>& panels) {
    auto& obj = panel(canvas, "DailyRewardPanel", "Items_SignIn");
    panels.emplace_back(obj);
    auto& view = obj.AddComponent<game::DailyRewardPanel>();
    // Seven day cards in a row.
    auto& days = box(obj, "Days", {1330, 500}, {0, -5});
    auto& row = days.AddComponent<engine::HorizontalLayoutGroup>();
    row.spacing = 10;
    // The row sets the size of the cards itself, so what lies inside them is stretched to fit and
    // does not rely on a fixed size. Seven cards of 180 and six gaps of 10 come to 1320, within
    // 1330.
    row.childControlWidth = row.childControlHeight = true;
    for (int day = 0; day < 7; ++day) {
        auto& card = box(days, ("DayCard" + std::to_string(day + 1)).c_str(), {180, 500});
        menu::Rounded(card, kCell).raycastTarget = false;
        // Today's card, while it can be claimed, in the accent colour behind its text.
        auto& today = box(card, "Today", {180, 500});
        menu::Stretch(today);
        menu::Rounded(today, menu::kButtonColor).raycastTarget = false;
        today.SetActive(false);
        // Marks and texts are added once per pass, so the same index in both lists is the same
        // day: index 0 is "DayCard1".
        view.todayMarks.emplace_back(today);
        auto& text = label(card, ("Day" + std::to_string(day + 1)).c_str(), {170, 480}, {}, menu::kSmallSize);
        menu::Stretch(text.sceneObject(), 6);
        view.dayTexts.emplace_back(text);
    }
    auto& claim = button(obj, "ClaimButton", {320, 80}, {0, -308}, nullptr);
    view.claimButton = claim;
    view.claimText = label(claim.sceneObject(), "Text", {320, 80}, {}, 30);
    engine::Ref<game::DailyRewardPanel> ref(view);
    claim.onClick.AddListener(ref, [ref] { ref->Claim(); });
}

void buildInventory(SceneObject& canvas, std::vector<engine::Ref<SceneObject>>& panels) {
    auto& obj = panel(canvas, "InventoryPanel", "Items_Bag");
    panels.emplace_back(obj);
    auto& view = obj.AddComponent<game::InventoryPanel>();
    view.capacityText = label(obj, "Capacity", {600, 50}, {0, 262}, menu::kTextSize);
    view.slotContent = grid(obj, "SlotContent", {1340, 300}, {0, 80}, {255, 100}, 5);
    view.recipeContent = grid(obj, "RecipeContent", {1340, 300}, {0, -215}, {255, 150}, 5);
    view.slotPrefab = prefab("UI/Items/InventorySlot");
    view.recipePrefab = prefab("UI/Items/RecipeView");
}

// An exchange button reads "<gem> 60 -> <coin> 1600": its price text left of centre, the coins paid out right.
void exchangePictures(engine::Text& price, int coins) {
    // Relies on the price label being a direct child of its button.
    SceneObject& button = *price.sceneObject().parent();
    // The gem price on a dark pill: it turns red when the gems run short, which reads on dark only.
    menu::Rounded(box(button, "PriceBack", {136, 60}, {-78, 0}), menu::kPanelColor).raycastTarget = false;
    ui::Icon(button, "GemIcon", ui::kGemIcon, {44, 44}, {-115, 0});
    // The pill was made after the price and would cover it, so the price is moved back to the top.
    // It then spans -90 to -10, right of the gem and inside the pill's -146 to -10; the coin takes
    // 0 to 40 and the amount 40 to 140.
    price.sceneObject().SetAsLastSibling();
    auto& rect = price.sceneObject().GetOrAddComponent<engine::UiRect>();
    rect.setSizeDelta({80, 90});
    rect.setAnchoredPosition({-50, 0});
    ui::Icon(button, "CoinIcon", ui::kCoinIcon, {40, 40}, {20, 0});
    ui::Label(ui::Child(button, "Coins", {100, 90}, {90, 0}), 28).text = std::to_string(coins);
}

game::ShopUI& buildShop(SceneObject& canvas) {
    // The store's own close: it also gives the start menu back its character display.
    auto closeStore = [canvasRef = engine::Ref<SceneObject>(canvas)] {
        if (auto* store = canvasRef ? canvasRef->FindChild("ShopPanel") : nullptr)
            if (auto* shop = store->GetComponent<game::ShopUI>()) shop->HideStorePanel();
    };
    auto& obj = panel(canvas, "ShopPanel", "Items_Shop", closeStore);
    auto& shop = obj.AddComponent<game::ShopUI>();
    auto& store = box(obj, "Panel_Store", {1300, 120}, {0, 230});
    shop.Panel_Store = store;
    auto& effect = box(store, "ExchangeEffect", {200, 120}, {450, 0});
    effect.AddComponent<uiparticles::UIParticle>().duration = 1.5f;
    // Starts hidden and is handed to the shop with each exchange, whichever of the two buttons is
    // pressed.
    effect.SetActive(false);
    engine::Ref<game::ShopUI> ref(shop);
    engine::Ref<SceneObject> effectRef(effect);
    auto& gem60 = button(store, "Gem60Button", {300, 90}, {-450, 0}, nullptr);
    shop.gem60PriceText = label(gem60.sceneObject(), "Gem60Price", {300, 90}, {}, 32);
    gem60.onClick.AddListener(ref, [ref, effectRef] { ref->BuyCoinWith60Gem(effectRef.get()); });
    exchangePictures(*shop.gem60PriceText, game::ShopUI::kSmallExchangeCoins);
    auto& gem500 = button(store, "Gem500Button", {300, 90}, {-100, 0}, nullptr);
    shop.gem500PriceText = label(gem500.sceneObject(), "Gem500Price", {300, 90}, {}, 32);
    gem500.onClick.AddListener(ref, [ref, effectRef] { ref->BuyCoinWith500Gem(effectRef.get()); });
    exchangePictures(*shop.gem500PriceText, game::ShopUI::kLargeExchangeCoins);

    auto& itemShop = box(obj, "Panel_ItemShop", {1400, 400}, {0, -80});
    shop.Panel_ItemShop = itemShop;
    shop.itemShopContent = grid(itemShop, "ItemShopContent", {1340, 360}, {0, 20}, {255, 115}, 5);
    shop.itemShopItemPrefab = prefab("UI/Items/ShopItem");

    // Made last, so it draws over the lower part of the item list. The whole box is a button, and
    // a tap anywhere on it closes it.
    auto& done = box(obj, "Panel_PurchaseCompleted", {520, 150}, {0, -270});
    background(done, kCell);
    auto& close = done.AddComponent<engine::Button>();
    close.onClick.AddListener(ref, [ref] { ref->HidePurchaseCompletedPanel(); });
    auto& img = box(done, "ProductsImg", {96, 96}, {-150, 0}).AddComponent<engine::Image>();
    img.raycastTarget = false;
    shop.ProductsImg = img;
    shop.ProductsAmountText = label(done, "ProductsAmountText", {200, 96}, {60, 0}, 48);
    shop.Panel_PurchaseCompleted = done;
    done.SetActive(false);
    // The two builders above add their panel to the shared list themselves; here that is left to
    // the caller.
    return shop;
}
}  // namespace

void RegisterItemPanelTemplates() {
    engine::Templates::Register("UI/Items/ShopItem", [](SceneObject& root) {
        // The root sizes of the cell templates match the cell sizes given to grid(), 255 by 115
        // here; change both together, as the children are placed from the centre of that size.
        root.AddComponent<engine::UiRect>().setSizeDelta({255, 115});
        background(root, kCell);
        root.AddComponent<engine::Button>();
        box(root, "Icon", {72, 72}, {-85, 0}).AddComponent<engine::Image>().raycastTarget = false;
        // The item's rarity, a badge on its picture's lower right corner.
        box(root, "Quality", {24, 24}, {-58, -27}).AddComponent<engine::Image>().raycastTarget = false;
        label(root, "Name", {170, 50}, {40, 22}, menu::kSmallSize);
        label(root, "Price", {170, 40}, {40, -28}, menu::kSmallSize);
    });
    engine::Templates::Register("UI/Items/InventorySlot", [](SceneObject& root) {
        root.AddComponent<engine::UiRect>().setSizeDelta({255, 100});
        // Here just the "Use" button takes the tap; in the other two templates the whole cell is a
        // button.
        background(root, kCell).raycastTarget = false;
        box(root, "Icon", {64, 64}, {-90, 0}).AddComponent<engine::Image>().raycastTarget = false;
        box(root, "Quality", {22, 22}, {-66, -23}).AddComponent<engine::Image>().raycastTarget = false;
        label(root, "Name", {170, 50}, {35, 20}, 20);
        button(root, "Use", {110, 36}, {60, -26}, "Items_Use");
    });
    engine::Templates::Register("UI/Items/RecipeView", [](SceneObject& root) {
        root.AddComponent<engine::UiRect>().setSizeDelta({255, 150});
        background(root, kCell);
        root.AddComponent<engine::Button>();
        // What the recipe makes: its picture beside its name.
        box(root, "Icon", {40, 40}, {-100, 50}).AddComponent<engine::Image>().raycastTarget = false;
        label(root, "Name", {190, 52}, {22, 46}, 20);
        label(root, "Materials", {240, 100}, {0, -20}, 18);
    });
}

void AddItemPanels() {
    auto& canvasObj = menu::ScreenCanvas("ItemCanvas", 5);

    // The menu row in the top right corner, over the panels' dimmers (it switches them) and clear of
    // their windows.
    auto& menu = box(canvasObj, "ItemMenu", {600, 90}, {-320, -60}, {1, 1});
    menu.AddComponent<engine::SafeAreaInset>();
    // Shared ownership, because the button callbacks use the list long after this function has
    // returned.
    auto panels = std::make_shared<std::vector<engine::Ref<SceneObject>>>();
    buildDailyReward(canvasObj, *panels);
    buildInventory(canvasObj, *panels);
    game::ShopUI& shop = buildShop(canvasObj);
    // Must stay third: the list order is reward, bag, shop, and the buttons below pick their panel
    // by index.
    panels->emplace_back(shop.sceneObject());
    // The row was made before the panels, so without this their dimmers would lie over it and
    // block its buttons.
    menu.SetAsLastSibling();
    // Drawn over the menus and the HUD, the row would stay in play beside their open dialogs.
    canvasObj.AddComponent<engine::HideUnderDialogs>().target = menu;
    engine::Ref<game::ShopUI> shopRef(shop);

    // Each menu button shows its panel (hiding the others) or, when it is open, hides it.
    auto toggle = [panels, shopRef](engine::Ref<SceneObject> target) {
        return [panels, shopRef, target] {
            if (!target) return;
            // Read before the loop, which skips the target. With the bag open, a press on the shop
            // button gives true, closes the bag and opens the shop; a second press gives false and
            // closes the shop.
            const bool show = !target->activeSelf();
            // Closing the store goes through the shop, which puts back the start menu's character display.
            SceneObject* shop = shopRef ? &shopRef->sceneObject() : nullptr;
            for (auto& p : *panels) {
                if (!p || p == target) continue;
                // HideStorePanel is called only for an open shop, so the character display is not
                // put back when the shop had not replaced it.
                if (p.get() == shop && shop->activeSelf()) shopRef->HideStorePanel();
                else p->SetActive(false);
            }
            // `target` is not null here, so a match also proves that shopRef is alive.
            if (target.get() == shop) {
                if (show) {
                    shopRef->ShowStorePanel();
                    shopRef->ShowItemShop();
                } else {
                    shopRef->HideStorePanel();
                }
                return;
            }
            target->SetActive(show);
        };
    };
    const char* names[] = {"SignInButton", "BagButton", "ShopButton"};
    const char* terms[] = {"Items_SignIn", "Items_Bag", "Items_Shop"};
    for (int i = 0; i < 3; ++i) {
        // Centres at -200, 0 and 200 with a width of 180 leave 20 between the buttons, 580 in all
        // within the 600 of the row.
        auto& b = button(menu, names[i], {180, 80}, {-200.0f + 200.0f * static_cast<float>(i), 0}, terms[i]);
        b.onClick.AddListener(toggle((*panels)[static_cast<std::size_t>(i)]));
    }
}

}  // namespace content
