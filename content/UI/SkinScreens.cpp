/*
 * Builds the character page, its skin panel, the skin shop and the tile templates those two lists
 * use. Each builder creates a tree of child objects, adds one game component and stores the
 * widgets in that component's fields; choosing, buying and filtering are left to the game classes.
 * The skin panel and the shop look their templates up while they are being built, so
 * RegisterSkinScreenTemplates has to run before them. BuildCharacterSelectPage comes before
 * AddSkinShop, which searches the finished page for its shop button. Positions are the centres of
 * elements relative to their parent, with y pointing up.
 */
#include "content/UI/SkinScreens.h"

#include <string>
#include <vector>

#include "Script/Skin/CharacterSelectMgr.h"
#include "Script/Skin/SkinItemUI.h"
#include "Script/Skin/SkinSelectUI.h"
#include "Script/Skin/SkinShop.h"
#include "Script/Skin/SkinShopItem.h"
#include "Script/UI/StartSceneUI.h"
#include "content/UI/MenuBuild.h"
#include "content/UI/StartMenu.h"
#include "content/UI/UiBuild.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectMask2D.h"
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

// Also the starting colour of the rarity borders on both kinds of tile.
constexpr engine::Color kCell{0.15f, 0.18f, 0.24f, 0.95f};
// Every face made by button() starts in this colour; callers that want another one overwrite the
// Image afterwards, as the back and close buttons do.
constexpr engine::Color kButton{0.2f, 0.45f, 0.3f, 1};
constexpr engine::Color kTag{0.8f, 0.25f, 0.2f, 1};

// `hits` decides whether the image catches pointer input. Decorations pass false so that clicks
// reach whatever lies beneath them.
engine::Image& fill(SceneObject& obj, engine::Color color, bool hits = true) {
    auto& image = obj.AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = hits;
    return image;
}

// With a `term` the label gets a Localize component for its wording. Without one no text is set
// here, and the caller or the owning component has to write it.
engine::Text& text(SceneObject& parent, const char* name, Vector2 size, Vector2 at, int fontSize,
                   const char* term = nullptr) {
    auto& label = ui::Label(Child(parent, name, size, at), fontSize);
    if (term) label.sceneObject().AddComponent<loc::Localize>().SetTerm(term);
    return label;
}

// An image with no sprite yet, to be set later through the field that keeps it. White leaves a
// sprite's own colours unchanged, and it takes no pointer input.
engine::Image& picture(SceneObject& parent, const char* name, Vector2 size, Vector2 at) {
    return fill(Child(parent, name, size, at), {1, 1, 1, 1}, false);
}

// The caption is a child called "Text" covering the whole button. Callers reach it with
// GetComponentInChildren to change its size or wording, so a button must keep exactly this one
// label for them to find. With no `term` the caption starts without wording.
engine::Button& button(SceneObject& parent, const char* name, Vector2 size, Vector2 at, const char* term = nullptr) {
    auto& obj = Child(parent, name, size, at);
    menu::Rounded(obj, kButton);
    text(obj, "Text", size, {}, 24, term);
    return obj.AddComponent<engine::Button>();
}

// `name` is used three times: as the object's name, as the plain text, and as the end of the
// localization term, so "New" asks for "Skins_Tag_New". Renaming a tag therefore also needs a
// matching term.
SceneObject& tag(SceneObject& parent, const char* name, Vector2 at) {
    auto& obj = Child(parent, name, {68, 26}, at);
    menu::Rounded(obj, kTag).raycastTarget = false;
    auto& label = Child(obj, "Text", {68, 26});
    ui::Label(label, 16).text = name;
    label.AddComponent<loc::Localize>().SetTerm(std::string("Skins_Tag_") + name);
    return obj;
}

// Only the closed face is built, with the label that shows the current choice. No options are
// added here; the component that receives the dropdown has to supply them.
engine::Dropdown& dropdown(SceneObject& parent, const char* name, Vector2 at) {
    auto& obj = Child(parent, name, {240, 50}, at);
    menu::Rounded(obj, kCell);
    auto& d = obj.AddComponent<engine::Dropdown>();
    d.captionText = text(obj, "Label", {240, 50}, {}, 24);
    return d;
}

// A row of tiles under a layout; `grid` wraps them into columns.
SceneObject& row(SceneObject& parent, const char* name, Vector2 size, Vector2 at, Vector2 cell, int columns) {
    auto& obj = Child(parent, name, size, at);
    auto& layout = obj.AddComponent<engine::GridLayoutGroup>();
    layout.cellSize = cell;
    layout.spacing = {10, 10};
    // The column count is fixed, so further tiles wrap onto new lines and the grid grows
    // downwards. The grid sets each tile to `cell`, which should equal the size its template was
    // built for.
    layout.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    layout.constraintCount = columns;
    return obj;
}

// The shop's tile: a row of tags on top, the icon on the left, name, description and price beside
// it, preview and buy in the bottom right. The sale row's tiles carry the sale block, the others show
// it when on sale too.
void BuildShopTile(SceneObject& root, Vector2 size) {
    // A template root does not come from Child, so it needs its own UiRect. The layout below is
    // computed from `size`, which lets one builder serve both the 365 and the 490 wide tiles.
    root.AddComponent<engine::UiRect>().setSizeDelta(size);
    auto& tile = root.AddComponent<game::SkinShopItem>();
    // The rarity's colour shows as the card's border around a dark inside, where white text reads.
    tile.rarityBorder = menu::Rounded(root, kCell);
    // First child, so everything added later is drawn over it. It is inset by 5 on each side, and
    // that rim of the root image is what remains visible as the rarity border.
    auto& inside = Child(root, "Inside", size);
    menu::Stretch(inside, 5);
    menu::Rounded(inside, menu::kPanelColor).raycastTarget = false;
    // Rows from the top: tags, name, description, price; the buttons along the bottom right, the
    // icon and its rarity on the left.
    const float left = -size.x / 2, top = size.y / 2, bottom = -size.y / 2, textLeft = left + 112;
    // The text column starts 112 from the left edge and ends 12 before the right one, hence 124.
    // For a 365 wide tile, textLeft is -70.5 and textWidth 241, so the column ends at 170.5 while
    // the edge is at 182.5.
    const float textWidth = size.x - 124;
    auto& tags = Child(root, "Tags", {size.x - 16, 26}, {0, top - 20});
    auto& tagRow = tags.AddComponent<engine::HorizontalLayoutGroup>();
    tagRow.spacing = 4;
    // Without forced expansion the tags keep their own width and sit side by side, 4 apart,
    // instead of being spread over the strip.
    tagRow.childForceExpandWidth = tagRow.childForceExpandHeight = false;
    tile.skinIcon = picture(root, "Icon", {88, 88}, {left + 56, -2});
    // Returns the same label, so it can wrap a text() call inside an assignment.
    auto leftAligned = [](engine::Text& t) -> engine::Text& {
        t.alignment = engine::TextAnchor::MiddleLeft;
        return t;
    };
    // Positions are centres, so half the width is added to make the left edge land on textLeft:
    // -70.5 + 120.5 = 50 on a 365 wide tile.
    tile.skinNameText = leftAligned(text(root, "Name", {textWidth, 32}, {textLeft + textWidth / 2, top - 50}, 24));
    tile.skinDescriptionText =
        leftAligned(text(root, "Description", {textWidth, 40}, {textLeft + textWidth / 2, top - 87}, 16));
    tile.rarityText = text(root, "Rarity", {96, 22}, {left + 56, bottom + 22}, 16);
    // A badge on the skin's picture, its lower right corner.
    tile.rarityIcon = picture(root, "RarityIcon", {24, 24}, {left + 88, -34});
    // Both currency sprites are handed over because the tile has a single priceIcon, which may
    // have to show either.
    tile.coinSprite = ui::IconSprite(ui::kCoinIcon);
    tile.gemSprite = ui::IconSprite(ui::kGemIcon);
    const float priceY = bottom + 55;
    tile.priceIcon = picture(root, "PriceIcon", {24, 24}, {textLeft + 12, priceY});
    tile.priceText = leftAligned(text(root, "Price", {120, 30}, {textLeft + 90, priceY}, 20));
    // The block begins at textLeft + 30, exactly where the plain price text begins (130 - 100 and
    // 90 - 60). The two share one place, so showing both at once would print them over each other.
    auto& sale = Child(root, "SalePanel", {200, 30}, {textLeft + 130, priceY});
    tile.salePanel = sale;
    tile.originalPriceText = text(sale, "Original", {56, 30}, {-70, 0}, 16);
    // The old price struck through, greyed beside the sale price.
    tile.originalPriceText->color = {0.7f, 0.72f, 0.76f, 1};
    // A child of the old price, so the line moves and hides together with the text it crosses out.
    fill(Child(tile.originalPriceText->sceneObject(), "Strike", {44, 2}), {0.85f, 0.85f, 0.88f, 1}, false);
    tile.salePriceText = text(sale, "SalePrice", {56, 30}, {-10, 0}, 20);
    tile.discountText = text(sale, "Discount", {76, 30}, {60, 0}, 16);
    // No term is given, so the caption is left to the tile component. Buy ends 8 before the tile's
    // right edge, and preview ends 6 to the left of buy.
    tile.buyButton = button(root, "BuyButton", {100, 40}, {size.x / 2 - 58, bottom + 24});
    tile.previewButton = button(root, "PreviewButton", {100, 40}, {size.x / 2 - 164, bottom + 24}, "Skins_Preview");
    // button() makes captions of size 24, reduced here for the 100 by 40 face. The `true` includes
    // inactive objects in the search.
    tile.buyButton->sceneObject().GetComponentInChildren<engine::Text>(true)->fontSize = 20;
    tile.previewButton->sceneObject().GetComponentInChildren<engine::Text>(true)->fontSize = 20;
    // The tags need no position of their own, because the layout group on the strip places them.
    tile.newTag = tag(tags, "New", {});
    tile.saleTag = tag(tags, "Sale", {});
    tile.limitedTag = tag(tags, "Limited", {});
    tile.premiumTag = tag(tags, "Premium", {});
    tile.hotTag = tag(tags, "Hot", {});
    // Lies over the whole tile, buttons included. It must not take pointer input, or the buttons
    // underneath would stop receiving clicks.
    auto& glow = Child(root, "Glow", size);
    fill(glow, {1, 0.9f, 0.4f, 0.25f}, false);
    tile.glowEffect = glow;
    tile.hoverEffect = Child(root, "Hover", size).AddComponent<engine::ParticleSystem>();
    // Keeps the particles from starting as soon as a tile appears; they wait for an explicit
    // start.
    tile.hoverEffect->main.playOnAwake = false;
}

// Built on the same border and inside scheme as the shop tile, but with fixed positions for a 180
// by 220 card, the height the skin list leaves for its content.
void BuildSkinTile(SceneObject& root) {
    root.AddComponent<engine::UiRect>().setSizeDelta({180, 220});
    auto& tile = root.AddComponent<game::SkinItemUI>();
    tile.rarityBorder = menu::Rounded(root, kCell);
    auto& inside = Child(root, "Inside", {180, 220});
    menu::Stretch(inside, 5);
    menu::Rounded(inside, menu::kPanelColor).raycastTarget = false;
    // Reaches 5 past the card on every side. Being added before the icon and the texts, it tints
    // the background without covering them.
    tile.selectedFrame = fill(Child(root, "Selected", {190, 230}), {1, 1, 1, 0.3f}, false);
    tile.skinIcon = picture(root, "Icon", {120, 120}, {0, 25});
    tile.skinNameText = text(root, "Name", {170, 30}, {0, -55}, 18);
    // Localize is attached without a term, since one template serves many skins and the wording
    // depends on the skin shown. The rarity line below works the same way.
    tile.skinNameText->sceneObject().AddComponent<loc::Localize>();
    tile.rarityText = text(root, "Rarity", {170, 24}, {0, 95}, 16);
    tile.rarityText->sceneObject().AddComponent<loc::Localize>();
    // A badge on the skin's picture, its lower left corner.
    tile.rarityIcon = picture(root, "RarityIcon", {28, 28}, {-46, -21});
    tile.lockIcon = picture(root, "Lock", {40, 40}, {58, 0});
    tile.lockIcon->setSprite(ui::IconSprite("UI/Icons/Lock"));
    tile.priceText = text(root, "Price", {120, 30}, {15, -90}, 18);
    tile.priceIcon = picture(root, "PriceIcon", {24, 24}, {-55, -90});
    tile.coinSprite = ui::IconSprite(ui::kCoinIcon);
    tile.gemSprite = ui::IconSprite(ui::kGemIcon);
    // On the picture's top corners, clear of the rarity line above it.
    tile.newTag = tag(root, "New", {-48, 72});
    tile.limitedTag = tag(root, "Limited", {48, 72});
    // Sits under the limited tag rather than in its place, so both can show: this one reaches up
    // to 44 + 13 = 57 and the other begins at 72 - 13 = 59.
    tile.premiumTag = tag(root, "Premium", {48, 44});
    tile.hoverEffect = Child(root, "Hover", {180, 220}).AddComponent<engine::ParticleSystem>();
    tile.hoverEffect->main.playOnAwake = false;
}

// Returns the view with its holder switched on and the visible panel switched off. The component
// sits on the holder, not on the panel, so hiding the panel does not deactivate the component that
// opens it.
game::SkinSelectUI& BuildSkinPanel(SceneObject& screen) {
    auto& holder = Child(screen, "SkinSelect", {0, 0});
    menu::Stretch(holder);
    // Inactive while it is built, so that start-up work tied to activation finds the fields
    // already filled.
    holder.SetActive(false);
    auto& view = holder.AddComponent<game::SkinSelectUI>();
    // Covers the character page: filters on top, the skins in a sideways list, the chosen one below.
    auto& panel = Child(holder, "SkinPanel", {1500, 600});
    // Takes the usual panel colour but forces full opacity, because the character page lies
    // directly behind it.
    menu::Rounded(panel, {menu::kPanelColor.r, menu::kPanelColor.g, menu::kPanelColor.b, 1});
    view.skinPanel = panel;

    auto& list = Child(panel, "SkinList", {1440, 230}, {0, 115});
    menu::Rounded(list, kCell);
    // Clips the tiles that are scrolled beyond the list's edges.
    list.AddComponent<engine::RectMask2D>();
    auto& scroll = list.AddComponent<engine::ScrollRect>();
    scroll.vertical = false;
    scroll.movementType = engine::ScrollRect::MovementType::Clamped;
    auto& content = Child(list, "Content", {1440, 220});
    // Fixed to the list's left edge over its full height, less 5 at the top and bottom: 230 - 10 =
    // 220, the height of a skin tile.
    menu::Place(content, {0, 0}, {0, 1}, {0, 5}, {1440, -5});
    // With the pivot on the left edge the content grows to the right only. Ten tiles need 32 + 10
    // * 180 + 9 * 16 = 1976, so 536 of that lies beyond the 1440 wide list and is reached by
    // scrolling.
    content.GetComponent<engine::UiRect>()->setPivot({0, 0.5f});
    content.AddComponent<engine::ContentSizeFitter>().horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto& layout = content.AddComponent<engine::HorizontalLayoutGroup>();
    layout.spacing = 16;
    layout.padding = {16, 16, 0, 0};
    layout.childAlignment = engine::TextAnchor::MiddleLeft;
    layout.childForceExpandWidth = layout.childForceExpandHeight = false;
    scroll.content = content.GetComponent<engine::UiRect>();
    view.skinScrollRect = scroll;
    view.skinContainer = content;
    view.skinItemPrefab = engine::Templates::Find("UI/Skins/SkinItem");

    // The panel's upper edge is at 300, so controls 50 high leave 10 above them and 10 down to the
    // list, whose top is at 230.
    const float top = 265;
    view.rarityFilter = dropdown(panel, "RarityFilter", {-600, top});
    view.collectionFilter = dropdown(panel, "CollectionFilter", {-340, top});
    auto& toggleObj = Child(panel, "UnlockedOnly", {240, 50}, {-80, top});
    // Switched on, it shows in the accent colour.
    auto& toggle = menu::ToggleFace(toggleObj);
    text(toggleObj, "Label", {240, 50}, {}, 24, "Skins_UnlockedOnly");
    // Sets the starting state without raising the change event, so building the panel does not
    // trigger a filter pass.
    toggle.SetIsOnWithoutNotify(false);
    view.unlockedOnlyToggle = toggle;
    auto& progress = Child(panel, "Progress", {300, 16}, {300, top});
    menu::Fill(progress, menu::kBarBack).raycastTarget = false;
    auto& progressFill = Child(progress, "Fill", {300, 16});
    menu::Fill(progressFill, menu::kButtonColor).raycastTarget = false;
    view.collectionProgress = progress.AddComponent<engine::Slider>();
    // Stretched to the bar so that its width follows the slider's value instead of staying at the
    // 300 it was created with.
    menu::Stretch(progressFill);
    view.collectionProgress->fillRect = progressFill.GetComponent<engine::UiRect>();
    // The slider serves as a progress bar, so the player must not be able to drag it.
    view.collectionProgress->setInteractable(false);
    view.collectionProgressText = text(panel, "ProgressText", {110, 40}, {530, top}, 24);
    view.unlockedCountText = text(panel, "UnlockedCount", {110, 40}, {670, top}, 24);

    view.skinIcon = picture(panel, "SkinIcon", {140, 140}, {-600, -110});
    view.skinRarityBg = fill(Child(panel, "RarityBg", {200, 36}, {0, -28}), kCell, false);
    // A child of the coloured plate, so that hiding the plate hides the rarity text with it.
    view.skinRarityText = text(view.skinRarityBg->sceneObject(), "Rarity", {200, 36}, {}, 22);
    view.skinRarityText->sceneObject().AddComponent<loc::Localize>();
    view.skinRarityIcon = picture(panel, "RarityIcon", {36, 36}, {-125, -28});
    view.skinNameText = text(panel, "SkinName", {700, 50}, {0, -78}, 34);
    view.skinDescriptionText = text(panel, "SkinDescription", {900, 40}, {0, -126}, 24);
    view.skinPriceText = text(panel, "SkinPrice", {200, 40}, {30, -180}, 28);
    view.skinPriceIcon = picture(panel, "SkinPriceIcon", {36, 36}, {-90, -180});
    view.coinSprite = ui::IconSprite(ui::kCoinIcon);
    view.gemSprite = ui::IconSprite(ui::kGemIcon);

    // The four actions are 200 wide and 220 apart. No listeners are attached to them here; the
    // view only receives the buttons.
    view.selectButton = button(panel, "SelectSkinButton", {200, 70}, {-330, -250}, "Skins_Select");
    view.purchaseButton = button(panel, "PurchaseSkinButton", {200, 70}, {-110, -250}, "Skins_Buy");
    view.unlockButton = button(panel, "UnlockSkinButton", {200, 70}, {110, -250}, "Skins_Unlock");
    view.previewButton = button(panel, "PreviewSkinButton", {200, 70}, {330, -250}, "Skins_Preview");
    view.backButton = button(panel, "SkinBackButton", {160, 70}, {640, -250}, "Skins_Back");
    view.backButton->sceneObject().GetComponent<engine::Image>()->color = menu::kQuietColor;
    view.previewTransform = Child(panel, "PreviewTransform", {10, 10}, {600, -110});
    auto& effect = Child(panel, "UnlockEffect", {300, 300}).AddComponent<engine::ParticleSystem>();
    effect.main.playOnAwake = false;
    // One start gives one burst, which then ends by itself.
    effect.main.loop = false;
    view.unlockEffect = effect;
    panel.SetActive(false);
    // The surrounding screen is still inactive at this point, so the holder becomes active in the
    // scene only when BuildCharacterSelectPage switches the screen on.
    holder.SetActive(true);
    return view;
}

// Returns the manager with its screen still inactive; the caller switches it on once everything is
// connected. `modelParent` is not created here but belongs to the start menu, and the manager only
// keeps a reference to it.
game::CharacterSelectMgr& BuildCharacterScreen(SceneObject& page, SceneObject& modelParent) {
    auto& screen = Child(page, "CharacterScreen", {1500, 600});
    screen.SetActive(false);
    auto& mgr = screen.AddComponent<game::CharacterSelectMgr>();
    mgr.m_CharactorParent = modelParent;
    // The listeners below copy this reference, because they outlive the function and its local
    // variables.
    engine::Ref<game::CharacterSelectMgr> ref(mgr);

    auto& info = Child(screen, "InfoContainer", {600, 300}, {-440, 120});
    mgr.m_InfoContainer = info;
    mgr.m_NameText = text(info, "Name", {600, 60}, {0, 100}, 40);
    mgr.m_DescriptionText = text(info, "Description", {600, 80}, {0, 20}, 24);
    mgr.m_Icon = picture(info, "Icon", {100, 100}, {0, -90});

    auto& left = button(screen, "LeftArrow", {90, 90}, {-250, 0});
    // The arrows are plain characters that need no translation, which is why the button was made
    // without a term.
    left.sceneObject().GetComponentInChildren<engine::Text>(true)->text = "<";
    left.sceneObject().GetComponentInChildren<engine::Text>(true)->fontSize = 48;
    left.onClick.AddListener(ref, [ref] { ref->SelectPrevious(); });
    mgr.leftArrow = left.sceneObject();
    auto& right = button(screen, "RightArrow", {90, 90}, {250, 0});
    right.sceneObject().GetComponentInChildren<engine::Text>(true)->text = ">";
    right.sceneObject().GetComponentInChildren<engine::Text>(true)->fontSize = 48;
    right.onClick.AddListener(ref, [ref] { ref->SelectNext(); });
    mgr.rightArrow = right.sceneObject();

    auto& select = button(screen, "SelectCharacterButton", {240, 80}, {0, -250}, "Skins_Select");
    select.onClick.AddListener(ref, [ref] { ref->SelectButtonClick(); });
    mgr.m_SelectButton = select.sceneObject();
    // Occupies the same spot as the select button, so only one of the two should be active at a
    // time. If both were, this one would be on top, being added later.
    auto& unlock = button(screen, "UnlockCharacterButton", {240, 80}, {0, -250}, "Skins_Unlock");
    unlock.onClick.AddListener(ref, [ref] { ref->UnlockButtonClick(); });
    mgr.m_UnlockButton = unlock.sceneObject();
    // The price in coins above the button: the coin beside the number.
    mgr.m_PriceText = text(unlock.sceneObject(), "Price", {100, 40}, {38, 60}, 24);
    mgr.m_PriceText->alignment = engine::TextAnchor::MiddleLeft;
    // Price and coin are children of the unlock button and disappear with it. The coin ends at -16
    // and the text begins at -12, which leaves a gap of 4.
    ui::Icon(unlock.sceneObject(), "PriceIcon", ui::kCoinIcon, {32, 32}, {-32, 60});

    // The skin shop's entry (its listener is added with the shop), then the skins.
    button(screen, "SkinShopButton", {200, 70}, {260, -250}, "Skins_Shop");
    mgr.m_SkinButton = button(screen, "SkinButton", {200, 70}, {490, -250}, "Skins_Skins");
    mgr.m_SkinCountText = text(screen, "SkinCount", {120, 40}, {490, -190}, 24);
    mgr.m_CurrentSkinIcon = picture(screen, "CurrentSkinIcon", {80, 80}, {660, -250});
    // Added after the page's controls, so the panel is drawn over them; it has the same 1500 by
    // 600 size as the screen.
    mgr.m_SkinSelectUI = BuildSkinPanel(screen);
    // An unlocked animal counts for the quests that ask for one.
    auto& message = screen.AddComponent<quest::QuestMessageEvents>();
    // The message is only prepared here; the manager receives the component through its `message`
    // field.
    message.messages = {{"Unlock", "Character", {}}};
    mgr.message = message;
    return mgr;
}

// A section title in the shop's scrolling column.
engine::Text& sectionTitle(SceneObject& column, const char* name, const char* term) {
    auto& title = text(column, name, {1500, 44}, {}, 28, term);
    title.alignment = engine::TextAnchor::MiddleLeft;
    // The column sets its children's heights from their layout values, so the height given to
    // text() is not enough and has to be stated here again.
    title.sceneObject().AddComponent<engine::LayoutElement>().preferredHeight = 44;
    return title;
}

// The shop component sits on the dialog panel itself, so its sceneObject() is the panel.
// AddSkinShop relies on that when it opens the shop.
game::SkinShop& BuildSkinShop(SceneObject& canvas) {
    // A dialog over the whole menu: the filters and the purse on top, the sections scroll below.
    auto& panel = menu::Dialog(canvas, "SkinShopPanel", {1600, 750}, nullptr, false);
    auto& shop = panel.AddComponent<game::SkinShop>();
    shop.shopPanel = panel;
    // With a panel 750 high the upper edge is at 375, so the controls span 300 to 350. The
    // scrolling sections end at 285, just below them.
    const float top = 325;
    shop.characterFilter = dropdown(panel, "CharacterFilter", {-660, top});
    shop.rarityFilter = dropdown(panel, "RarityFilter", {-410, top});
    shop.priceFilter = dropdown(panel, "PriceFilter", {-160, top});
    auto& saleOnly = Child(panel, "SaleOnly", {160, 50}, {40, top});
    auto& toggle = menu::ToggleFace(saleOnly);
    text(saleOnly, "Label", {160, 50}, {}, 24, "Skins_Sale");
    toggle.SetIsOnWithoutNotify(false);
    shop.saleOnlyToggle = toggle;
    ui::Icon(panel, "CoinsIcon", ui::kCoinIcon, {36, 36}, {150, top});
    shop.coinsText = text(panel, "Coins", {90, 50}, {215, top}, 26);
    shop.coinsText->color = menu::kCoinColor;
    ui::Icon(panel, "GemsIcon", ui::kGemIcon, {36, 36}, {290, top});
    shop.gemsText = text(panel, "Gems", {80, 50}, {350, top}, 26);
    shop.gemsText->color = menu::kGemColor;
    shop.refreshButton = button(panel, "RefreshButton", {150, 50}, {520, top}, "Skins_Refresh");
    engine::Ref<game::SkinShop> ref(shop);
    auto& close = button(panel, "CloseShopButton", {150, 50}, {690, top}, "Skins_Close");
    close.sceneObject().GetComponent<engine::Image>()->color = menu::kDangerColor;
    // The counterpart of the opening listener in AddSkinShop, which hides the character display.
    close.onClick.AddListener(ref, [ref] { ref->CloseShopAndShowCharacter(); });

    auto& column = menu::ScrollList(panel, "Sections", {1560, 650}, {0, -40});
    auto& stack = column.AddComponent<engine::VerticalLayoutGroup>();
    stack.spacing = 10;
    stack.padding = {20, 20, 4, 16};
    // The column decides the width and height of every section, so a row can become taller as
    // tiles are added and push the later sections down.
    stack.childControlWidth = stack.childControlHeight = true;
    stack.childForceExpandHeight = false;
    sectionTitle(column, "FeaturedTitle", "Skins_Featured");
    // Three tiles of 490 with two gaps of 10 take 1490 of the 1500 available; the rows below reach
    // the same 1490 with four tiles of 365 and three gaps.
    shop.featuredContainer = row(column, "Featured", {1500, 150}, {}, {490, 180}, 3);
    // Title and remaining time share one container, because as direct children of the column they
    // would be stacked on separate lines.
    auto& saleHeader = Child(column, "SaleHeader", {1500, 44});
    saleHeader.AddComponent<engine::LayoutElement>().preferredHeight = 44;
    auto& saleTitle = text(saleHeader, "SaleTitle", {300, 44}, {-600, 0}, 28, "Skins_Sale");
    saleTitle.alignment = engine::TextAnchor::MiddleLeft;
    shop.saleTimeText = text(saleHeader, "SaleTime", {200, 44}, {-350, 0}, 26);
    shop.saleContainer = row(column, "SaleRow", {1500, 180}, {}, {365, 180}, 4);
    shop.saleItemPrefab = engine::Templates::Find("UI/Skins/SaleItem");
    sectionTitle(column, "ListTitle", "Skins_All");
    shop.shopContainer = row(column, "ShopList", {1500, 560}, {}, {365, 180}, 4);
    shop.featuredItemPrefab = engine::Templates::Find("UI/Skins/FeaturedItem");
    shop.shopItemPrefab = engine::Templates::Find("UI/Skins/ShopItem");

    // Added after the sections, so the question is drawn over the tiles.
    auto& confirm = Child(panel, "PurchaseConfirm", {600, 300});
    menu::Rounded(confirm, menu::kQuietColor);
    shop.purchaseConfirmPanel = confirm;
    shop.confirmSkinIcon = picture(confirm, "Icon", {100, 100}, {-200, 40});
    shop.confirmSkinName = text(confirm, "Name", {350, 50}, {60, 70}, 30);
    shop.confirmPrice = text(confirm, "Price", {350, 50}, {60, 10}, 30);
    shop.confirmBuyButton = button(confirm, "ConfirmBuyButton", {200, 70}, {-120, -100}, "Skins_Confirm");
    shop.confirmCancelButton = button(confirm, "ConfirmCancelButton", {200, 70}, {120, -100}, "Skins_Cancel");
    return shop;
}

}  // namespace

// The sizes given here have to match the grid cells in BuildSkinShop: 490 by 180 for featured
// tiles, 365 by 180 for the others. Sale and list tiles use the same builder but have separate
// names, as the shop keeps a template for each row.
void RegisterSkinScreenTemplates() {
    engine::Templates::Register("UI/Skins/SkinItem", [](SceneObject& root) { BuildSkinTile(root); });
    engine::Templates::Register("UI/Skins/ShopItem", [](SceneObject& root) { BuildShopTile(root, {365, 180}); });
    engine::Templates::Register("UI/Skins/FeaturedItem", [](SceneObject& root) { BuildShopTile(root, {490, 180}); });
    engine::Templates::Register("UI/Skins/SaleItem", [](SceneObject& root) { BuildShopTile(root, {365, 180}); });
}

void BuildCharacterSelectPage(StartMenuParts& parts, SceneObject& page) {
    BuildCharacterPage(parts, page);
    // Without a parent for the character models no character screen is built, and AddSkinShop then
    // finds no shop button on the page. Activation comes last, after the manager's fields have
    // been set.
    if (parts.ui.m_characterParent) BuildCharacterScreen(page, *parts.ui.m_characterParent).sceneObject().SetActive(true);
}

// Uses the shop button on the character page if there is one, otherwise adds a button to the
// bottom bar, so the shop can be opened either way.
void AddSkinShop(StartMenuParts& parts) {
    game::SkinShop& shop = BuildSkinShop(parts.canvas);
    engine::Ref<SceneObject> panel(shop.sceneObject());
    engine::Ref<game::StartSceneUI> menu(parts.ui);
    // The shop covers the character display while it is open; closing it shows the display again.
    SceneObject* page = parts.pages.FindChild("CharacterTabPage");
    // The path repeats the names given in BuildCharacterScreen. If either name changes on one side
    // only, the search fails and the bottom bar button is made instead.
    SceneObject* built = page ? page->FindChild("CharacterScreen/SkinShopButton") : nullptr;
    auto& open = built ? *built->GetComponent<engine::Button>()
                       : button(parts.bottom, "SkinShopButton", {200, 90}, {-650, 0}, "Skins_Shop");
    // Both references are tested when the button is clicked, since the panel or the menu may be
    // gone by then. Without the menu or its model parent the shop still opens, and just the hiding
    // of the display is skipped.
    open.onClick.AddListener(panel, [panel, menu] {
        if (!panel) return;
        panel->SetActive(true);
        if (menu && menu->m_characterParent) menu->m_characterParent->SetActive(false);
    });
}

}  // namespace content
