/*
 * Builds the start menu as a tree of scene objects and wires its controls to one StartSceneUI
 * component. AddStartMenu creates the canvas and the component, then runs the builders for the
 * main panel, the title and the dialogs, and these hand their objects over by storing them in the
 * component's fields. Control flows back through button and field callbacks, which hold an
 * engine::Ref and test it before use. The order matters: the shop is searched for after the item
 * panels exist, the quest badge needs the tabs, and extensions run last. The map tiles are
 * separate templates, registered on their own and built when a template is used.
 */
#include "content/UI/StartMenu.h"
#include "content/scenes/Backdrop.h"

#include <memory>
#include <string>
#include <string_view>

#include "Script/UI/SelectMapItem.h"
#include "Script/UI/ShopUI.h"
#include "Script/UI/StartSceneUI.h"
#include "content/Quests/QuestContent.h"
#include "content/UI/ItemPanels.h"
#include "content/UI/MenuBuild.h"
#include "content/World/MapPictures.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/HerdScene.h"
#include "engine/app/App.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Layers.h"
#include "engine/render/Texture.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DialogDimmer.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/SafeAreaInset.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "engine/util/Log.h"
#include "packages/loc/LanguageSource.h"
#include "packages/loc/LocalizeDropdown.h"
#include "packages/quest/QuestMessageEvents.h"
#include "packages/uiwidgets/ExtendedSlider.h"

namespace content {
namespace {
using engine::SceneObject;
using game::StartSceneUI;
namespace m = content::menu;

// A button calling `op` on the start menu (nothing once it is gone).
template <class F>
engine::Button& menuButton(SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at,
                           const char* term, engine::Ref<StartSceneUI> ui, F op, engine::Vector2 anchor = {0.5f, 0.5f}) {
    // Both the reference and `op` are captured by value, so the callback does not depend on locals
    // of the builder that made the button.
    return m::MakeButton(parent, name, size, at, term, [ui, op] {
        if (ui) op(*ui);
    }, anchor);
}

// A slider: a track, its fill and a handle that follows the value.
template <class S = engine::Slider>
S& slider(SceneObject& parent, const char* name, engine::Vector2 at, float min, float max) {
    auto& obj = m::Box(parent, name, {500, 24}, at);
    m::Rounded(obj, m::kBarBack);
    auto& fill = m::Box(obj, "Fill", {500, 24});
    m::Rounded(fill, m::kButtonColor).raycastTarget = false;
    auto& handle = m::Box(obj, "Handle", {40, 56});
    // Anchored to the middle of the track's left end, with offsets that centre the 40 by 56 handle
    // on that point.
    m::Place(handle, {0, 0.5f}, {0, 0.5f}, {-20, -28}, {20, 28});
    m::Rounded(handle, {0.92f, 0.94f, 0.96f, 1}).raycastTarget = false;
    auto& s = obj.AddComponent<S>();
    m::Stretch(fill);  // the slider moves its right edge with the value
    s.fillRect = fill.GetComponent<engine::UiRect>();
    s.handleRect = handle.GetComponent<engine::UiRect>();
    // The range is set here for all callers, but no starting value: a caller that needs one sets
    // it after this returns, when the limits are already in place.
    s.setMinValue(min);
    s.setMaxValue(max);
    return s;
}

// Makes a pale box with a dark label inside it and gives that label to the field as its text
// display. Character limit, listeners and the component's field for it are left to the caller.
engine::InputField& inputField(SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at) {
    auto& obj = m::Box(parent, name, size, at);
    m::Rounded(obj, {0.9f, 0.9f, 0.9f, 1});
    auto& field = obj.AddComponent<engine::InputField>();
    auto& text = m::Label(obj, "Text", size, {}, 28);
    text.color = {0.1f, 0.1f, 0.1f, 1};
    field.textComponent = text;
    return field;
}

// What the builders pass between them. The last three pointers start null and are filled by
// buildMain, so nothing may follow them before it has run.
struct Built {
    StartSceneUI* ui;
    SceneObject* canvas;
    SceneObject* mainPanel;
    SceneObject* pages;
    SceneObject* bottom;
};

// The title panel is left active while buildMain leaves the main panel inactive, so the menu as
// built shows the title with its play button first.
void buildTitle(SceneObject& canvas, StartSceneUI& ui) {
    engine::Ref<StartSceneUI> ref(ui);
    auto& title = SceneObject::Create("StartPanel", &canvas);
    m::Stretch(title);
    title.AddComponent<engine::SafeAreaInset>();
    ui.m_StartPanel = title;
    auto& name = m::Label(title, "Title", {1200, 200}, {0, 200}, 96, "Start_Title");
    auto& shadow = name.sceneObject().AddComponent<engine::Outline>();
    shadow.effectColor = {0.05f, 0.1f, 0.2f, 0.8f};
    shadow.effectDistance = {3, -3};
    menuButton(title, "PlayButton", {360, 120}, {0, -200}, "Start_Play", ref, [](StartSceneUI& s) { s.PlayButtonClick(); });
}

// Makes a toggle in the bar and a page under `parts.pages` for each entry of StartMenuTabs(). The
// pages are kept out of the bar so that its layout row arranges toggles alone.
void buildTabs(StartMenuParts& parts, SceneObject& bar) {
    auto& group = bar.AddComponent<engine::ToggleGroup>();
    auto& row = bar.AddComponent<engine::HorizontalLayoutGroup>();
    row.spacing = 12;
    // The row sets the size of its children, so the 220 by 80 given to a tab below is a nominal
    // size, not necessarily the final one.
    row.childControlWidth = row.childControlHeight = true;
    engine::Ref<StartSceneUI> ref(parts.ui);
    const auto& tabs = StartMenuTabs();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const StartMenuTab& tab = tabs[i];
        auto& toggleObj = m::Box(bar, tab.name, {220, 80});
        // The open tab shows in the accent colour.
        auto& toggle = m::ToggleFace(toggleObj);
        auto& caption = m::Label(toggleObj, "Text", {220, 80}, {}, m::kTextSize, tab.term);
        m::Stretch(caption.sceneObject(), 4);
        auto& page = SceneObject::Create((std::string(tab.name) + "Page").c_str(), &parts.pages);
        m::Stretch(page);
        if (tab.build) tab.build(parts, page);
        const bool first = i == 0;
        // The state is set silently, before the toggle joins the group and before the listener is
        // added, so building the menu calls no tab operation. Entry 0 starts on with its page
        // active; entries 1, 2 and so on start off with their pages hidden.
        toggle.SetIsOnWithoutNotify(first);
        toggle.setGroup(&group);
        page.SetActive(first);
        engine::Ref<SceneObject> pageRef(page);
        // Copied out of the entry so that the listener holds the member pointer itself. It may be
        // null, in which case the tab just switches its page.
        const auto op = tab.onToggle;
        // Runs for the tab being left as well as the one being opened: the first gets false and
        // hides its page, the second gets true and shows its own. The tab's operation therefore
        // has to handle both values.
        toggle.onValueChanged.AddListener(ref, [ref, pageRef, op](bool isOn) {
            if (pageRef) pageRef->SetActive(isOn);
            if (ref && op) ((*ref).*op)(isOn);
        });
    }
}

// Fills `b.mainPanel`, `b.pages` and `b.bottom` on the way and builds the tabs at the end, once
// everything that StartMenuParts refers to exists.
void buildMain(Built& b) {
    StartSceneUI& ui = *b.ui;
    engine::Ref<StartSceneUI> ref(ui);
    auto& main = SceneObject::Create("MainPanel", b.canvas);
    m::Stretch(main);
    main.AddComponent<engine::SafeAreaInset>();
    ui.m_MainPanel = main;
    b.mainPanel = &main;
    // Below the item menu's row in the top right corner, above the bottom bar.
    auto& center = SceneObject::Create("MainCenterPanel", &main);
    m::Place(center, {0, 0}, {1, 1}, {40, 130}, {-40, -115});
    // A veil that keeps the texts readable and lets the 3D backdrop and the animal show through.
    m::Rounded(center, {0.09f, 0.12f, 0.17f, 0.45f}).raycastTarget = false;
    ui.m_MainCenterPanel = center;
    auto& bar = SceneObject::Create("Tabs", &center);
    m::Place(bar, {0, 1}, {1, 1}, {0, -86}, {0, 0});
    auto& pages = SceneObject::Create("Pages", &center);
    // The tab bar takes the top 86 units of the centre panel and the pages start 100 below its
    // top, which leaves a gap of 14. Change the two together.
    m::Place(pages, {0, 0}, {1, 1}, {0, 0}, {0, -100});
    b.pages = &pages;
    auto& bottom = SceneObject::Create("MainBottomPanel", &main);
    // Spans 16 to 116 above the bottom edge, so it is 100 high like the go button, and ends 14
    // below the centre panel, whose lower edge is at 130.
    m::Place(bottom, {0, 0}, {1, 0}, {40, 16}, {-40, 116});
    ui.m_MainBottomPanel = bottom;
    b.bottom = &bottom;
    auto& row = bottom.AddComponent<engine::HorizontalLayoutGroup>();
    row.spacing = 24;
    row.childAlignment = engine::TextAnchor::MiddleCenter;
    // Without forced expansion the buttons are not spread over the spare width; they stay together
    // in the middle, 24 apart.
    row.childForceExpandWidth = row.childForceExpandHeight = false;
    // The rewarded-video entry first; UpdateAdsButton shows it while a video is ready.
    ui.AddBtn = menuButton(bottom, "AddBtn", {190, 90}, {}, "Start_Video", ref, [](StartSceneUI& s) { s.ShowVideoPanel(); })
                    .sceneObject();
    m::VideoOfferFace(*ui.AddBtn, 190);
    // A small dot hung on the top right corner of the video button. As its child it is hidden
    // along with the button, and it takes no pointer hits, so a press on it still reaches the
    // button.
    ui.VideoBtn = m::Box(*ui.AddBtn, "VideoBtn", {26, 26}, {-16, -16}, {1, 1});
    m::Rounded(*ui.VideoBtn, m::kDangerColor).raycastTarget = false;
    menuButton(bottom, "RatePanelButton", {220, 90}, {}, "Start_Rate", ref, [](StartSceneUI& s) { s.ShowRatePanel(); });
    menuButton(bottom, "GoButton", {320, 100}, {}, "Start_Go", ref, [](StartSceneUI& s) { s.GotoGameScene(); });
    menuButton(bottom, "FeedbackPanelButton", {220, 90}, {}, "Start_Feedback", ref,
               [](StartSceneUI& s) { s.ShowFeedbackPanel(); });
    menuButton(bottom, "ShareButton", {220, 90}, {}, "Start_Share", ref, [](StartSceneUI& s) { s.ShareButton(); });
    // These names must match the buttons made above, because the lookup result is used directly.
    // GoButton is left out on purpose of contrast: it keeps the normal button colour and stands
    // out.
    for (const char* quiet : {"AddBtn", "RatePanelButton", "FeedbackPanelButton", "ShareButton"})
        bottom.FindChild(quiet)->GetComponent<engine::Image>()->color = m::kQuietColor;
    // Hidden before the tabs are built. The pages keep their own active flags, which decide what
    // shows once the panel is turned on.
    main.SetActive(false);

    // A local bundle of references. Tab builders may use it during the call, but their callbacks
    // must capture a Ref to what they need, not the bundle.
    StartMenuParts parts{ui, *b.canvas, main, pages, bottom};
    buildTabs(parts, bar);
}

// Runs after the main panel and the title, so the dialogs are later children of the same canvas
// and draw over both. Each panel is stored in a field of the component.
void buildDialogs(SceneObject& canvas, StartSceneUI& ui) {
    engine::Ref<StartSceneUI> ref(ui);
    auto& rate = m::Dialog(canvas, "RatePanel", {760, 400}, nullptr, false);
    ui.m_RatePanel = rate;
    m::Label(rate, "Question", {700, 140}, {0, 80}, 34, "Start_RateQuestion");
    menuButton(rate, "RateButton", {280, 90}, {-160, -100}, "Start_RateNow", ref, [](StartSceneUI& s) { s.RateButton(); });
    menuButton(rate, "CloseButton", {280, 90}, {160, -100}, "Start_Later", ref, [](StartSceneUI& s) { s.HideRatePanel(); });

    auto& feedback = m::Dialog(canvas, "FeedbackPanel", {900, 560}, nullptr, false);
    ui.m_FeedbackPanel = feedback;
    m::Label(feedback, "Title", {800, 80}, {0, 210}, 36, "Start_FeedbackTitle");
    auto& input = inputField(feedback, "FeedbackInput", {800, 240}, {0, 20});
    input.setCharacterLimit(500);
    ui.FeedbackIput = input;
    // The new text is not passed on; the component has the input itself in `FeedbackIput`.
    input.onValueChanged.AddListener(ref, [ref](const std::string&) {
        if (ref) ref->OnFeedbackInputChanged();
    });
    ui.FeedbackBtn = menuButton(feedback, "SendButton", {280, 90}, {-160, -200}, "Start_Send", ref,
                                [](StartSceneUI& s) { s.SendFeedback(); });
    engine::Ref<SceneObject> feedbackRef(feedback);
    // Hides the panel directly, unlike the rate and video dialogs, whose close buttons call a
    // method of the component. Anything added to the component for closing would not run from
    // here.
    m::MakeButton(feedback, "CloseButton", {280, 90}, {160, -200}, "Start_Close", [feedbackRef] {
        if (feedbackRef) feedbackRef->SetActive(false);
    });

    auto& video = m::Dialog(canvas, "VideoPanel", {760, 420}, nullptr, false);
    ui.m_VideoPanel = video;
    m::Label(video, "Offer", {700, 140}, {0, 80}, 34, "Start_VideoOffer");
    menuButton(video, "CloseButton", {280, 90}, {0, -100}, "Start_Close", ref, [](StartSceneUI& s) { s.HideVideoPanel(); });

    auto& maps = m::Dialog(canvas, "SelectScenePanel", {1560, 750}, nullptr, false);
    ui.m_SelectScenePanel = maps;
    m::Label(maps, "Title", {1000, 70}, {0, 320}, 40, "Start_ChooseMap");
    // Left empty here and handed over as `MapParentTrans`. Its height of 460 is the height
    // buildMapTile gives a tile.
    auto& tiles = m::Box(maps, "MapParent", {1380, 460}, {0, 25});
    auto& layout = tiles.AddComponent<engine::HorizontalLayoutGroup>();
    layout.spacing = 40;
    ui.MapParentTrans = tiles;
    menuButton(maps, "BackButton", {280, 90}, {0, -315}, "Start_Back", ref, [](StartSceneUI& s) { s.HideSelectScenePanel(); });

    auto& unlock = m::Dialog(canvas, "UnlockMapPanel", {800, 700}, "Start_UnlockTitle", false);
    ui.m_UnlockMapPanel = unlock;
    // A bought map counts for the quests that ask for a new map.
    auto& message = unlock.AddComponent<quest::QuestMessageEvents>();
    message.messages = {{"Unlock", "Scene", {}}};
    ui.message = message;
    // Plain white, so that a picture set on it later shows in its own colours.
    ui.unlockPanelImage = m::Fill(m::Box(unlock, "MapPicture", {480, 300}, {0, 110}), {1, 1, 1, 1});
    m::Label(unlock, "PriceCaption", {300, 60}, {-120, -90}, 30, "Start_Price");
    ui.PriceText = m::Label(unlock, "PriceText", {200, 60}, {110, -90}, 34);
    menuButton(unlock, "BuyButton", {280, 90}, {-160, -220}, "Start_Unlock", ref, [](StartSceneUI& s) { s.UnlockMap(); });
    engine::Ref<SceneObject> unlockRef(unlock);
    m::MakeButton(unlock, "CloseButton", {280, 90}, {160, -220}, "Start_Close", [unlockRef] {
        if (unlockRef) unlockRef->SetActive(false);
    });
    // In each dialog the answer that leaves things as they are is the quiet one.
    for (auto* dialog : {&rate, &feedback, &video, &unlock})
        if (auto* close = dialog->FindChild("CloseButton")) close->GetComponent<engine::Image>()->color = m::kQuietColor;
}

// A map tile: picture, price and unlock offer, or play button.
void buildMapTile(SceneObject& root, int mapId, int price, std::string_view scene) {
    root.AddComponent<engine::UiRect>().setSizeDelta({340, 460});
    auto& item = root.AddComponent<game::SelectMapItem>();
    item.MapId = mapId;
    item.Price = price;
    item.SceneName = std::string(scene);
    // The herd valley has a terrain of its own; the other maps are map worlds.
    item.MapSprite = MapPicture(mapId, scene == kHerdSceneName ? HerdTerrainSettings() : MapWorldOf(mapId).terrain);
    item.MapImage = m::Fill(root, {1, 1, 1, 1});
    // The image receives a plain pointer taken from `MapSprite`, so the item's field has to be
    // filled first.
    item.MapImage->setSprite(item.MapSprite.get());
    // The term is put together from the id, as in "Map_Name2" for map 2, so a new tile also needs
    // a term of that form.
    m::Label(root, "Name", {330, 60}, {0, 190}, 32, ("Map_Name" + std::to_string(mapId)).c_str());
    auto& selected = m::Box(root, "Selected", {340, 460});
    // Covers the whole tile with a translucent tint. It is made before the buttons, so they draw
    // above it, and it lets pointer hits through.
    m::Fill(selected, {1, 1, 0.4f, 0.3f}).raycastTarget = false;
    item.SelectedObj = selected;
    engine::Ref<game::SelectMapItem> ref(item);
    // The unlock and play buttons take up the same 280 by 90 rectangle at the same place, so one
    // of them has to be hidden at a time. That is not done here; the item gets both objects.
    auto& offer = m::MakeButton(root, "UnlockButton", {280, 90}, {0, -150}, "Start_Unlock", [ref] {
        if (ref) ref->UnlockedMap();
    });
    // Despite its name, this field holds the offer to unlock. The price label is a child of the
    // offer and disappears with it.
    item.UnlockedObj = offer.sceneObject();
    item.UnlockConditionText = m::Label(offer.sceneObject(), "Price", {120, 50}, {0, 70}, 28);
    item.PlayObj = m::MakeButton(root, "PlayButton", {280, 90}, {0, -150}, "Start_Play", [ref] {
                       if (ref) ref->PlayGame();
                   }).sceneObject();
}

// The quests and the shop of the menu: the quest system (its saver keeps map unlocks' quest progress)
// and the item panels, whose shop is the menu's currency shop.
void adoptShop(StartSceneUI& ui) {
    // Searches all roots because the item panels are not built under this menu's canvas.
    // AddItemPanels must have run before. With no match `m_StorePanel` is left as it was; with
    // several the last one found stays.
    for (auto* root : engine::Runtime::Current().AllRoots())
        if (auto* shop = root->FindChild("ShopPanel"))
            if (auto* shopUi = shop->GetComponent<game::ShopUI>()) ui.m_StorePanel = shopUi;
}

}  // namespace

void BuildCharacterPage(StartMenuParts& parts, SceneObject& page) {
    parts.ui.characterParentTab = page;
    m::Label(page, "Name", {800, 60}, {0, 270}, 40, "Start_YourAnimal");
}

// Reuses the ordinary quest panel and adapts it to a page. Each piece is looked up and skipped if
// absent, so after a rename in the quest panel the matching adjustment silently stops applying.
void BuildQuestPage(StartMenuParts&, SceneObject& page) {
    // The page is the quest tab: its panel is open whenever the tab is, so it needs no button to open
    // it, no close button and no dimmer (the other tabs are the way out).
    AddQuestSystem(page, nullptr);
    if (auto* panel = page.FindChild("QuestPanel")) {
        panel->SetActive(true);
        if (auto* dim = panel->GetComponent<engine::Image>()) dim->color.a = 0;
        if (auto* dialog = panel->GetComponent<engine::DialogDimmer>()) dialog->setEnabled(false);
        if (auto* close = panel->FindChild("Close")) close->SetActive(false);
    }
}

// The rows sit 110 apart: name at 240, language at 130, music at 20, sound at -90 and quality at
// -200. The code does not follow that order, so check the heights when adding a row.
void BuildSettingsPage(StartMenuParts& parts, SceneObject& page) {
    StartSceneUI& ui = parts.ui;
    engine::Ref<StartSceneUI> ref(ui);
    // One row each: the caption on the left, its control on the right.
    auto caption = [&](const char* name, float y, const char* term) {
        // Captions are 300 wide around -400 and so end at -250, while the 500 wide controls around
        // 150 begin at -100. Right alignment keeps the text near its control.
        m::Label(page, name, {300, 60}, {-400, y}, m::kTextSize, term).alignment = engine::TextAnchor::MiddleRight;
    };
    caption("NameCaption", 240, "Start_Name");
    auto& name = inputField(page, "NameInput", {500, 60}, {150, 240});
    name.setCharacterLimit(StartSceneUI::kNameCharacterLimit);
    // Edits report the text as it changes, whereas the end of editing is a separate call without
    // the text.
    name.onValueChanged.AddListener(ref, [ref](const std::string& v) {
        if (ref) ref->OnNameChanged(v);
    });
    name.onEndEdit.AddListener(ref, [ref](const std::string&) {
        if (ref) ref->OnNameEndEdit();
    });
    ui.m_userNameInput = name;
    caption("MusicCaption", 20, "Start_Music");
    // The music and sound sliders run from 0 to 1 and get no listener here; the component receives
    // them through its fields.
    ui.musicSlider = slider(page, "MusicSlider", {150, 20}, 0, 1);
    caption("SoundCaption", -90, "Start_Sound");
    ui.soundSlider = slider(page, "SoundSlider", {150, -90}, 0, 1);
    caption("QualityCaption", -200, "Start_Quality");
    // The levels count from zero, hence the minus one: with three levels, for example, the slider
    // would run from 0 to 2.
    auto& quality = slider<uiwidgets::ExtendedSlider>(page, "QualitySlider", {150, -200}, 0,
                                                     static_cast<float>(StartSceneUI::kQualityLevels - 1));
    quality.setWholeNumbers(true);
    // Set after the range and whole-number mode, and without notifying, so that the default does
    // not count as a choice by the player.
    quality.SetValueWithoutNotify(static_cast<float>(StartSceneUI::kDefaultQuality));
    quality.onValueChanged.AddListener(ref, [ref](float) {
        if (ref) ref->OnQualityValueChange();
    });
    ui.qualitySlider = quality;
    // A counter for trying things out, shown only to those who asked for the debug lines.
    menuButton(page, "TestButton", {200, 70}, {550, -200}, nullptr, ref, [](StartSceneUI& s) { s.Test1(); });
    ui.TestButtenLbl = m::Label(*page.FindChild("TestButton"), "Count", {200, 70}, {}, 26);
    // The button is made in any case and merely hidden, so `TestButtenLbl` has a label to refer
    // to. The test is for exactly the Debug level.
    page.FindChild("TestButton")->SetActive(engine::Log::ConsoleLevel() == engine::LogLevel::Debug);
    // The language row last, so that its open list draws over the rows below it.
    caption("LanguageCaption", 130, "Start_Language");
    auto& dropObj = m::Box(page, "LanguageDropdown", {500, 60}, {150, 130});
    m::Rounded(dropObj, m::kQuietColor);
    auto& dropdown = dropObj.AddComponent<engine::Dropdown>();
    dropdown.captionText = m::Label(dropObj, "Label", {460, 60}, {}, m::kTextSize);
    m::Label(dropObj, "Arrow", {40, 60}, {225, 0}, m::kSmallSize).text = "v";
    // In the order of the game's language list, each name in the language being read.
    dropObj.AddComponent<loc::LocalizeDropdown>().SetOptions(
        {{"Start_LanguageEnglish", "English"}, {"Start_LanguageChinese", "中文"}});
    // The caption label was made before the options were set, so it is refreshed now to show the
    // current one.
    dropdown.RefreshShownValue();
    // The index is the position in the option list above: 0 for English, 1 for Chinese. Reordering
    // the options changes what the component is told.
    dropdown.onValueChanged.AddListener(ref, [ref](int index) {
        if (ref) ref->DropdownValueChanged(index);
    });
    ui.LanguageDropdown = dropdown;
}

void BuildMoreGamesPage(StartMenuParts& parts, SceneObject& page) {
    engine::Ref<StartSceneUI> ref(parts.ui);
    m::Label(page, "Text", {900, 80}, {0, 200}, 34, "Start_MoreGames");
    parts.ui.MoreGameBtn = menuButton(page, "MoreGameBtn", {300, 90}, {0, 0}, "Start_MoreGames", ref,
                                      [](StartSceneUI& s) { s.MoreGameClick(); })
                               .sceneObject();
}

StartSceneUI& AddStartMenu() {
    // The shop the menu opens when coins run short, and its other item panels.
    AddItemPanels();

    auto& canvasObj = menu::ScreenCanvas("StartCanvas");

    // The 3D character display's root, on the backdrop's stand; the character screens put the animal
    // under it, turned three-quarters to the camera.
    AddBackdrop({0, 1.45f, -4.6f}, {0, 0.55f, 0});
    // Created without a parent, so the animal stands in the 3D scene and not on the canvas.
    auto& character = SceneObject::Create("CharacterParent");
    character.transform().setRotation(engine::Quaternion::Euler(0, 215, 0));

    auto& ui = SceneObject::Create("StartSceneUI", &canvasObj).AddComponent<StartSceneUI>();
    ui.m_characterParent = character;
    ui.url = engine::App::ConfigValue<std::string>("/feedbackUrl", "");
    Built b{&ui, &canvasObj, nullptr, nullptr, nullptr};
    buildMain(b);
    buildTitle(canvasObj, ui);
    buildDialogs(canvasObj, ui);
    adoptShop(ui);

    // The lookup result is used directly, so the tab list must contain an entry named "QuestTab".
    // On a nominal 220 by 80 tab, a 44 unit badge centred at (100, 35) sticks out 12 past the
    // right edge and 17 above the top.
    auto& badge = m::Box(*b.mainPanel->FindChild("MainCenterPanel/Tabs/QuestTab"), "QuestPoint", {44, 44}, {100, 35});
    m::Rounded(badge, m::kDangerColor);
    ui.QuestPoint = badge;
    ui.QuestPointNum = m::Label(badge, "QuestPointNum", {44, 44}, {}, 22);
    badge.SetActive(false);
    // A child of the badge, so it can be seen only while the badge is active too. Both start
    // hidden.
    auto& fresh = m::Box(badge, "QusetNew", {24, 24}, {-40, 0});
    m::Rounded(fresh, m::kCoinColor);
    ui.QusetNew = fresh;
    fresh.SetActive(false);

    StartMenuParts parts{ui, canvasObj, *b.mainPanel, *b.pages, *b.bottom};
    // Runs in list order after everything above, so an extension can look up any part built here,
    // or one added by an earlier extension.
    for (StartMenuExtension extension : StartMenuExtensions()) extension(parts);
    return ui;
}

void RegisterStartMenuTemplates() {
    // The template callback keeps a copy of this struct, but `scene` is just a view, so its text
    // must outlive the registered templates, as a constant does.
    struct Tile {
        int mapId;
        int price;
        std::string_view scene;  // empty: the map's own game scene
    };
    // The first in path order is the free one; the herd valley of the large creatures comes last.
    for (const Tile& tile : {Tile{1, 0, {}}, Tile{2, 800, {}}, Tile{3, 1500, {}}, Tile{4, 2500, kHerdSceneName}})
        engine::Templates::Register("Map/Map" + std::to_string(tile.mapId), [tile](SceneObject& root) {
            // Runs when the template is used, not at registration. Tile{2, 800, {}} becomes
            // "Map/Map2" with a price of 800 and an empty scene name.
            buildMapTile(root, tile.mapId, tile.price, tile.scene);
        });
    engine::Templates::Register("Loc", [](SceneObject& root) { root.AddComponent<loc::LanguageSource>(); });
}

}  // namespace content
