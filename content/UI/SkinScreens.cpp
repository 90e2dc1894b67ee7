#include "content/UI/SkinScreens.h"

#include <string>
#include <vector>

#include "Script/Skin/CharacterSelectMgr.h"
#include "Script/Skin/SkinItemUI.h"
#include "Script/Skin/SkinSelectUI.h"
#include "Script/Skin/SkinShop.h"
#include "Script/Skin/SkinShopItem.h"
#include "Script/UI/StartSceneUI.h"
#include "content/UI/StartMenu.h"
#include "content/UI/UiBuild.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "packages/loc/Localize.h"
#include "packages/quest/QuestMessageEvents.h"

namespace content {
namespace {
using engine::SceneObject;
using engine::Vector2;
using ui::Child;

constexpr engine::Color kPanel{0.05f, 0.07f, 0.1f, 0.9f};
constexpr engine::Color kCell{0.15f, 0.18f, 0.24f, 0.95f};
constexpr engine::Color kButton{0.2f, 0.45f, 0.3f, 1};
constexpr engine::Color kTag{0.8f, 0.25f, 0.2f, 1};

engine::Image& fill(SceneObject& obj, engine::Color color, bool hits = true) {
    auto& image = obj.AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = hits;
    return image;
}

engine::Text& text(SceneObject& parent, const char* name, Vector2 size, Vector2 at, int fontSize,
                   const char* term = nullptr) {
    auto& label = ui::Label(Child(parent, name, size, at), fontSize);
    if (term) label.sceneObject().AddComponent<loc::Localize>().SetTerm(term);
    return label;
}

engine::Image& picture(SceneObject& parent, const char* name, Vector2 size, Vector2 at) {
    return fill(Child(parent, name, size, at), {1, 1, 1, 1}, false);
}

engine::Button& button(SceneObject& parent, const char* name, Vector2 size, Vector2 at, const char* term = nullptr) {
    auto& obj = Child(parent, name, size, at);
    fill(obj, kButton);
    text(obj, "Text", size, {}, 26, term);
    return obj.AddComponent<engine::Button>();
}

SceneObject& tag(SceneObject& parent, const char* name, Vector2 at) {
    auto& obj = Child(parent, name, {60, 24}, at);
    fill(obj, kTag, false);
    auto& label = Child(obj, "Text", {60, 24});
    ui::Label(label, 14).text = name;
    label.AddComponent<loc::Localize>().SetTerm(std::string("Skins_Tag_") + name);
    return obj;
}

engine::Dropdown& dropdown(SceneObject& parent, const char* name, Vector2 at) {
    auto& obj = Child(parent, name, {240, 50}, at);
    fill(obj, kCell);
    auto& d = obj.AddComponent<engine::Dropdown>();
    d.captionText = text(obj, "Label", {240, 50}, {}, 22);
    return d;
}

// A row of tiles under a layout; `grid` wraps them into columns.
SceneObject& row(SceneObject& parent, const char* name, Vector2 size, Vector2 at, Vector2 cell, int columns) {
    auto& obj = Child(parent, name, size, at);
    auto& layout = obj.AddComponent<engine::GridLayoutGroup>();
    layout.cellSize = cell;
    layout.spacing = {10, 10};
    layout.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    layout.constraintCount = columns;
    return obj;
}

// The shop's tile; the sale row's tiles carry the sale block, the others show it when on sale too.
void BuildShopTile(SceneObject& root, Vector2 size) {
    root.AddComponent<engine::UiRect>().setSizeDelta(size);
    auto& tile = root.AddComponent<game::SkinShopItem>();
    tile.rarityBorder = fill(root, kCell);
    tile.skinIcon = picture(root, "Icon", {64, 64}, {-size.x / 2 + 45, 10});
    tile.skinNameText = text(root, "Name", {size.x - 100, 30}, {40, size.y / 2 - 22}, 20);
    tile.skinDescriptionText = text(root, "Description", {size.x - 100, 30}, {40, size.y / 2 - 50}, 14);
    tile.rarityText = text(root, "Rarity", {120, 24}, {-size.x / 2 + 65, -size.y / 2 + 16}, 14);
    // A badge on the skin's picture, its lower right corner.
    tile.rarityIcon = picture(root, "RarityIcon", {24, 24}, {-size.x / 2 + 69, -14});
    tile.priceText = text(root, "Price", {100, 30}, {0, -10}, 20);
    tile.priceIcon = picture(root, "PriceIcon", {24, 24}, {-60, -10});
    tile.coinSprite = ui::IconSprite(ui::kCoinIcon);
    tile.gemSprite = ui::IconSprite(ui::kGemIcon);
    auto& sale = Child(root, "SalePanel", {200, 30}, {20, -10});
    tile.salePanel = sale;
    tile.originalPriceText = text(sale, "Original", {60, 30}, {-70, 0}, 16);
    tile.salePriceText = text(sale, "SalePrice", {60, 30}, {0, 0}, 20);
    tile.discountText = text(sale, "Discount", {80, 30}, {70, 0}, 14);
    tile.buyButton = button(root, "BuyButton", {120, 40}, {size.x / 2 - 70, -size.y / 2 + 25});
    tile.previewButton = button(root, "PreviewButton", {100, 40}, {size.x / 2 - 190, -size.y / 2 + 25}, "Skins_Preview");
    tile.newTag = tag(root, "New", {-size.x / 2 + 35, size.y / 2 - 15});
    tile.saleTag = tag(root, "Sale", {-size.x / 2 + 100, size.y / 2 - 15});
    tile.limitedTag = tag(root, "Limited", {-size.x / 2 + 165, size.y / 2 - 15});
    tile.premiumTag = tag(root, "Premium", {size.x / 2 - 100, size.y / 2 - 15});
    tile.hotTag = tag(root, "Hot", {size.x / 2 - 35, size.y / 2 - 15});
    auto& glow = Child(root, "Glow", size);
    fill(glow, {1, 0.9f, 0.4f, 0.25f}, false);
    tile.glowEffect = glow;
    tile.hoverEffect = Child(root, "Hover", size).AddComponent<engine::ParticleSystem>();
    tile.hoverEffect->main.playOnAwake = false;
}

void BuildSkinTile(SceneObject& root) {
    root.AddComponent<engine::UiRect>().setSizeDelta({180, 220});
    auto& tile = root.AddComponent<game::SkinItemUI>();
    tile.rarityBorder = fill(root, kCell);
    tile.selectedFrame = fill(Child(root, "Selected", {190, 230}), {1, 1, 1, 0.3f}, false);
    tile.skinIcon = picture(root, "Icon", {120, 120}, {0, 25});
    tile.skinNameText = text(root, "Name", {170, 30}, {0, -55}, 18);
    tile.skinNameText->sceneObject().AddComponent<loc::Localize>();
    tile.rarityText = text(root, "Rarity", {170, 24}, {0, 95}, 14);
    tile.rarityText->sceneObject().AddComponent<loc::Localize>();
    // A badge on the skin's picture, its lower left corner.
    tile.rarityIcon = picture(root, "RarityIcon", {28, 28}, {-46, -21});
    tile.lockIcon = picture(root, "Lock", {40, 40}, {60, 60});
    tile.lockIcon->setSprite(ui::IconSprite("UI/Icons/Lock"));
    tile.priceText = text(root, "Price", {120, 30}, {15, -90}, 18);
    tile.priceIcon = picture(root, "PriceIcon", {24, 24}, {-55, -90});
    tile.coinSprite = ui::IconSprite(ui::kCoinIcon);
    tile.gemSprite = ui::IconSprite(ui::kGemIcon);
    tile.newTag = tag(root, "New", {-55, 95});
    tile.limitedTag = tag(root, "Limited", {55, 95});
    tile.premiumTag = tag(root, "Premium", {55, 65});
    tile.hoverEffect = Child(root, "Hover", {180, 220}).AddComponent<engine::ParticleSystem>();
    tile.hoverEffect->main.playOnAwake = false;
}

game::SkinSelectUI& BuildSkinPanel(SceneObject& screen) {
    auto& holder = Child(screen, "SkinSelect", {0, 0});
    holder.SetActive(false);
    auto& view = holder.AddComponent<game::SkinSelectUI>();
    auto& panel = Child(holder, "SkinPanel", {1500, 900});
    fill(panel, kPanel);
    view.skinPanel = panel;

    auto& list = Child(panel, "SkinList", {1400, 260}, {0, 250});
    fill(list, kCell);
    auto& scroll = list.AddComponent<engine::ScrollRect>();
    scroll.vertical = false;
    scroll.movementType = engine::ScrollRect::MovementType::Unrestricted;
    auto& content = Child(list, "Content", {4000, 240});
    auto& layout = content.AddComponent<engine::HorizontalLayoutGroup>();
    layout.spacing = 20;
    layout.childAlignment = engine::TextAnchor::MiddleCenter;
    scroll.content = content.GetComponent<engine::UiRect>();
    view.skinScrollRect = scroll;
    view.skinContainer = content;
    view.skinItemPrefab = engine::Templates::Find("UI/Skins/SkinItem");

    view.rarityFilter = dropdown(panel, "RarityFilter", {-500, 410});
    view.collectionFilter = dropdown(panel, "CollectionFilter", {-240, 410});
    auto& toggleObj = Child(panel, "UnlockedOnly", {240, 50}, {20, 410});
    fill(toggleObj, kCell);
    text(toggleObj, "Label", {240, 50}, {}, 20, "Skins_UnlockedOnly");
    auto& toggle = toggleObj.AddComponent<engine::Toggle>();
    toggle.SetIsOnWithoutNotify(false);
    view.unlockedOnlyToggle = toggle;
    auto& progress = Child(panel, "Progress", {300, 20}, {400, 420});
    view.collectionProgress = progress.AddComponent<engine::Slider>();
    view.collectionProgressText = text(panel, "ProgressText", {100, 40}, {600, 420}, 22);
    view.unlockedCountText = text(panel, "UnlockedCount", {100, 40}, {400, 385}, 22);

    view.skinIcon = picture(panel, "SkinIcon", {160, 160}, {-550, -80});
    view.skinNameText = text(panel, "SkinName", {600, 50}, {0, 20}, 34);
    view.skinDescriptionText = text(panel, "SkinDescription", {800, 60}, {0, -40}, 22);
    view.skinRarityBg = fill(Child(panel, "RarityBg", {200, 40}, {0, 80}), kCell, false);
    view.skinRarityText = text(view.skinRarityBg->sceneObject(), "Rarity", {200, 40}, {}, 22);
    view.skinRarityText->sceneObject().AddComponent<loc::Localize>();
    view.skinRarityIcon = picture(panel, "RarityIcon", {36, 36}, {-125, 80});
    view.skinPriceText = text(panel, "SkinPrice", {200, 40}, {30, -110}, 28);
    view.skinPriceIcon = picture(panel, "SkinPriceIcon", {36, 36}, {-90, -110});
    view.coinSprite = ui::IconSprite(ui::kCoinIcon);
    view.gemSprite = ui::IconSprite(ui::kGemIcon);

    view.selectButton = button(panel, "SelectSkinButton", {200, 70}, {-330, -300}, "Skins_Select");
    view.purchaseButton = button(panel, "PurchaseSkinButton", {200, 70}, {-110, -300}, "Skins_Buy");
    view.unlockButton = button(panel, "UnlockSkinButton", {200, 70}, {110, -300}, "Skins_Unlock");
    view.previewButton = button(panel, "PreviewSkinButton", {200, 70}, {330, -300}, "Skins_Preview");
    view.backButton = button(panel, "SkinBackButton", {160, 60}, {640, -400}, "Skins_Back");
    view.previewTransform = Child(panel, "PreviewTransform", {10, 10}, {550, -80});
    auto& effect = Child(panel, "UnlockEffect", {300, 300}).AddComponent<engine::ParticleSystem>();
    effect.main.playOnAwake = false;
    effect.main.loop = false;
    view.unlockEffect = effect;
    panel.SetActive(false);
    holder.SetActive(true);
    return view;
}

game::CharacterSelectMgr& BuildCharacterScreen(SceneObject& page, SceneObject& modelParent) {
    auto& screen = Child(page, "CharacterScreen", {1500, 700});
    screen.SetActive(false);
    auto& mgr = screen.AddComponent<game::CharacterSelectMgr>();
    mgr.m_CharactorParent = modelParent;
    engine::Ref<game::CharacterSelectMgr> ref(mgr);

    auto& info = Child(screen, "InfoContainer", {500, 300}, {-480, 120});
    mgr.m_InfoContainer = info;
    mgr.m_NameText = text(info, "Name", {600, 60}, {0, 100}, 40);
    mgr.m_DescriptionText = text(info, "Description", {600, 80}, {0, 20}, 24);
    mgr.m_Icon = picture(info, "Icon", {100, 100}, {0, -90});

    auto& left = button(screen, "LeftArrow", {90, 90}, {-250, 0});
    left.onClick.AddListener(ref, [ref] { ref->SelectPrevious(); });
    mgr.leftArrow = left.sceneObject();
    auto& right = button(screen, "RightArrow", {90, 90}, {250, 0});
    right.onClick.AddListener(ref, [ref] { ref->SelectNext(); });
    mgr.rightArrow = right.sceneObject();

    auto& select = button(screen, "SelectCharacterButton", {240, 80}, {0, -280}, "Skins_Select");
    select.onClick.AddListener(ref, [ref] { ref->SelectButtonClick(); });
    mgr.m_SelectButton = select.sceneObject();
    auto& unlock = button(screen, "UnlockCharacterButton", {240, 80}, {0, -280}, "Skins_Unlock");
    unlock.onClick.AddListener(ref, [ref] { ref->UnlockButtonClick(); });
    mgr.m_UnlockButton = unlock.sceneObject();
    mgr.m_PriceText = text(unlock.sceneObject(), "Price", {120, 40}, {0, 60}, 24);

    mgr.m_SkinButton = button(screen, "SkinButton", {200, 70}, {500, -280}, "Skins_Skins");
    mgr.m_SkinCountText = text(screen, "SkinCount", {120, 40}, {500, -220}, 24);
    mgr.m_CurrentSkinIcon = picture(screen, "CurrentSkinIcon", {80, 80}, {650, -280});
    mgr.m_SkinSelectUI = BuildSkinPanel(screen);
    // An unlocked animal counts for the quests that ask for one.
    auto& message = screen.AddComponent<quest::QuestMessageEvents>();
    message.messages = {{"Unlock", "Character", {}}};
    mgr.message = message;
    return mgr;
}

game::SkinShop& BuildSkinShop(SceneObject& canvas) {
    // Below the item menu at the top right of the screen.
    auto& panel = Child(canvas, "SkinShopPanel", {1800, 900}, {0, -40});
    panel.SetActive(false);
    fill(panel, kPanel);
    auto& shop = panel.AddComponent<game::SkinShop>();
    shop.shopPanel = panel;
    shop.characterFilter = dropdown(panel, "CharacterFilter", {-750, 400});
    shop.rarityFilter = dropdown(panel, "RarityFilter", {-490, 400});
    shop.priceFilter = dropdown(panel, "PriceFilter", {-230, 400});
    auto& saleOnly = Child(panel, "SaleOnly", {200, 50}, {10, 400});
    fill(saleOnly, kCell);
    text(saleOnly, "Label", {200, 50}, {}, 20, "Skins_Sale");
    auto& toggle = saleOnly.AddComponent<engine::Toggle>();
    toggle.SetIsOnWithoutNotify(false);
    shop.saleOnlyToggle = toggle;
    shop.coinsText = text(panel, "Coins", {160, 50}, {350, 400}, 26);
    ui::Icon(panel, "CoinsIcon", ui::kCoinIcon, {40, 40}, {290, 400});
    shop.gemsText = text(panel, "Gems", {160, 50}, {520, 400}, 26);
    ui::Icon(panel, "GemsIcon", ui::kGemIcon, {40, 40}, {460, 400});
    shop.refreshButton = button(panel, "RefreshButton", {140, 50}, {700, 400}, "Skins_Refresh");

    text(panel, "FeaturedTitle", {300, 40}, {-700, 335}, 26, "Skins_Featured");
    shop.featuredContainer = row(panel, "Featured", {1700, 150}, {0, 250}, {540, 140}, 3);
    shop.featuredItemPrefab = engine::Templates::Find("UI/Skins/FeaturedItem");
    text(panel, "SaleTitle", {300, 40}, {-700, 155}, 26, "Skins_Sale");
    shop.saleTimeText = text(panel, "SaleTime", {200, 40}, {-450, 155}, 26);
    shop.saleContainer = row(panel, "SaleRow", {1700, 150}, {0, 70}, {320, 140}, 5);
    shop.saleItemPrefab = engine::Templates::Find("UI/Skins/SaleItem");
    shop.shopContainer = row(panel, "ShopList", {1700, 440}, {0, -220}, {410, 130}, 4);
    shop.shopItemPrefab = engine::Templates::Find("UI/Skins/ShopItem");

    engine::Ref<game::SkinShop> ref(shop);
    auto& close = button(panel, "CloseShopButton", {140, 50}, {830, 400}, "Skins_Close");
    close.onClick.AddListener(ref, [ref] { ref->CloseShopAndShowCharacter(); });

    auto& confirm = Child(panel, "PurchaseConfirm", {600, 300});
    fill(confirm, kCell);
    shop.purchaseConfirmPanel = confirm;
    shop.confirmSkinIcon = picture(confirm, "Icon", {100, 100}, {-200, 40});
    shop.confirmSkinName = text(confirm, "Name", {350, 50}, {60, 70}, 30);
    shop.confirmPrice = text(confirm, "Price", {350, 50}, {60, 10}, 30);
    shop.confirmBuyButton = button(confirm, "ConfirmBuyButton", {200, 70}, {-120, -100}, "Skins_Confirm");
    shop.confirmCancelButton = button(confirm, "ConfirmCancelButton", {200, 70}, {120, -100}, "Skins_Cancel");
    return shop;
}

}  // namespace

void RegisterSkinScreenTemplates() {
    engine::Templates::Register("UI/Skins/SkinItem", [](SceneObject& root) { BuildSkinTile(root); });
    engine::Templates::Register("UI/Skins/ShopItem", [](SceneObject& root) { BuildShopTile(root, {410, 130}); });
    engine::Templates::Register("UI/Skins/FeaturedItem", [](SceneObject& root) { BuildShopTile(root, {540, 140}); });
    engine::Templates::Register("UI/Skins/SaleItem", [](SceneObject& root) { BuildShopTile(root, {320, 140}); });
}

void BuildCharacterSelectPage(StartMenuParts& parts, SceneObject& page) {
    BuildCharacterPage(parts, page);
    if (parts.ui.m_characterParent) BuildCharacterScreen(page, *parts.ui.m_characterParent).sceneObject().SetActive(true);
}

void AddSkinShop(StartMenuParts& parts) {
    game::SkinShop& shop = BuildSkinShop(parts.canvas);
    engine::Ref<SceneObject> panel(shop.sceneObject());
    engine::Ref<game::StartSceneUI> menu(parts.ui);
    // The shop covers the character display while it is open; closing it shows the display again.
    SceneObject* page = parts.pages.FindChild("CharacterTabPage");
    auto& open = page ? button(*page, "SkinShopButton", {200, 70}, {260, -280}, "Skins_Shop")
                      : button(parts.bottom, "SkinShopButton", {200, 90}, {-650, 0}, "Skins_Shop");
    open.onClick.AddListener(panel, [panel, menu] {
        if (!panel) return;
        panel->SetActive(true);
        if (menu && menu->m_characterParent) menu->m_characterParent->SetActive(false);
    });
}

}  // namespace content
