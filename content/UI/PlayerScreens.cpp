#include "content/UI/PlayerScreens.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/PlayerEquipment.h"
#include "Script/Skill/PlayerInventory.h"
#include "Script/Skill/PlayerSkills.h"
#include "Script/Skill/ScriptableItem.h"
#include "Script/Skill/Skillbar.h"
#include "Script/Skill/Teleport.h"
#include "Script/Skill/UIInventory.h"
#include "Script/Skill/UIKeepInScreen.h"
#include "Script/Skill/UIPosition.h"
#include "Script/Skill/UISkillList.h"
#include "Script/Skill/UISkillPanelSlot.h"
#include "Script/Skill/UISkillSlot.h"
#include "Script/Skill/UISkillbarSlot.h"
#include "Script/Skill/UISkills.h"
#include "Script/Skin/CharacterSelectMgr.h"
#include "Script/TeleportMiniMapClickEvent.h"
#include "Script/UI/AttributesContentUI.h"
#include "packages/quest/QuestMessageEvents.h"
#include "Script/UI/GenderController.h"
#include "Script/UI/MiniMapElement.h"
#include "Script/UI/PlayerInfoUI.h"
#include "Script/UI/ScreenCameraController.h"
#include "Script/UI/SkillContentUI.h"
#include "Script/UI/GameSceneUI.h"
#include "content/Animals/AnimalTemplates.h"
#include "content/Skills/SkillContent.h"
#include "content/UI/MenuBuild.h"
#include "content/UI/UiBuild.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/SafeAreaInset.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "engine/util/Log.h"
#include "packages/animal/FreeLookCamera.h"
#include "packages/loc/Localize.h"
#include "packages/loc/LocalizeParams.h"
#include "packages/uiwidgets/ProgressBar.h"

namespace content {
namespace {
using engine::SceneObject;
using engine::Vector2;
namespace m = content::menu;

constexpr engine::Color kCell{0.15f, 0.18f, 0.24f, 0.95f};
constexpr engine::Color kShade{0, 0, 0, 0.6f};

// The default contents of a player animal's carried slots, and how many slots it has.
struct StartingItem {
    const char* item;
    int amount;
};
// Position here is the slot: Bone goes to slot 0 and Pelt to slot 3. The list must not grow longer
// than kCarriedSlots, because the slots are indexed by it without a check.
constexpr StartingItem kStartingItems[] = {{.item = "Bone", .amount = 3}, {.item = "Feather", .amount = 12},
                                           {.item = "Honeycomb", .amount = 2}, {.item = "Pelt", .amount = 1}};
// Fills two rows of the gear panel's six-column grid, which has room for exactly two: 2 * 90 + 12
// = 192 of 200 units.
constexpr int kCarriedSlots = 12;
// The world square the game maps' terrains cover, metres (the mini-map spans it).
constexpr float kWorldSize = 2048;

// An image that lets the pointer through to what lies below.
engine::Image& passive(engine::Image& image) {
    image.raycastTarget = false;
    return image;
}

// A closed dialog whose close button calls `close` (none: the button closes the dialog itself).
SceneObject& panel(SceneObject& parent, const char* name, engine::Vector2 size, std::function<void()> close,
                   const char* titleTerm = nullptr) {
    return m::Dialog(parent, name, size, titleTerm, true, std::move(close));
}

// Also finds what Templates::Register stored: the paths registered below are loaded through here.
// Callers that can meet an unregistered path have to test for null, as AddMiniMapMarker does.
SceneObject* prefab(const char* path) { return engine::Resources::Load<SceneObject>(path); }

engine::Sprite* sprite(const std::string& path) {
    auto* s = engine::Resources::Load<engine::Sprite>(path);
    if (!s) engine::Log::Warning("PlayerScreens: no sprite \"" + path + "\"");
    return s;
}

// A dark overlay over the whole of `parent`, letting the pointer through.
SceneObject& overlay(SceneObject& parent, const char* name, Vector2 size) {
    auto& obj = m::Box(parent, name, size);
    passive(m::Fill(obj, kShade));
    return obj;
}

// A slot view: icon (dragged and clicked), cooldown dial and seconds, amount, unlearned shade,
// upgrade button and tooltip.
void buildSkillbarSlot(SceneObject& root) {
    root.AddComponent<engine::UiRect>().setSizeDelta({90, 90});
    passive(m::Fill(root, kCell));
    auto& view = root.AddComponent<game::UISkillbarSlot>();
    auto& tooltip = root.AddComponent<game::UIShowToolTip>();
    tooltip.tooltipPrefab = prefab("UI/Skill/ToolTip");
    view.tooltip = tooltip;
    auto& icon = m::Box(root, "Icon", {80, 80});
    icon.setTag("SkillbarSlot");
    view.image = m::Fill(icon, engine::Color::white());
    view.button = icon.AddComponent<engine::Button>();
    view.dragAndDropable = icon.AddComponent<game::UIDragAndDropable>();
    auto& cooldown = overlay(root, "Cooldown", {80, 80});
    auto& dial = *cooldown.GetComponent<engine::Image>();
    dial.type = engine::Image::Type::Filled;
    view.cooldownCircle = dial;
    view.cooldownOverlay = cooldown;
    view.cooldownText = m::Label(cooldown, "CooldownText", {80, 80}, {}, 30);
    cooldown.SetActive(false);
    auto& amount = m::Box(root, "Amount", {40, 30}, {25, -30});
    view.amountOverlay = amount;
    view.amountText = m::Label(amount, "AmountText", {40, 30}, {}, 20);
    amount.SetActive(false);
    view.unlernedOverlay = overlay(root, "Unlearned", {80, 80});
    // The key that casts the slot in the top left corner (bar slots); the item's name along the top (item slots).
    auto& key = m::Box(root, "Key", {28, 28}, {-31, 31});
    passive(m::Fill(key, {0, 0, 0, 0.7f}));
    view.keyOverlay = key;
    view.keyText = m::Label(key, "KeyText", {28, 28}, {}, 20);
    key.SetActive(false);
    view.nameText = m::Label(root, "Name", {88, 22}, {0, 32}, 15);
    view.upgradeButton = m::MakeButton(root, "Upgrade", {36, 36}, {30, 30}, nullptr, {});
    m::Label(view.upgradeButton->sceneObject(), "Plus", {36, 36}, {}, 28).text = "+";
    view.upgradeButton->sceneObject().SetActive(false);
}

// A row of the skill window: icon (cast, dragged), name, description, cooldown, learn or upgrade.
void buildSkillSlot(SceneObject& root) {
    root.AddComponent<engine::UiRect>().setSizeDelta({820, 160});
    passive(m::Fill(root, kCell));
    auto& view = root.AddComponent<game::UISkillSlot>();
    auto& icon = m::Box(root, "Icon", {100, 100}, {-350, 0});
    icon.setTag("SkillbarSlot");
    view.image = m::Fill(icon, {1, 1, 1, 0.4f});
    view.button = icon.AddComponent<engine::Button>();
    view.dragAndDropable = icon.AddComponent<game::UIDragAndDropable>();
    auto& cooldown = overlay(icon, "Cooldown", {100, 100});
    view.cooldownOverlay = cooldown;
    auto& dial = *cooldown.GetComponent<engine::Image>();
    dial.type = engine::Image::Type::Filled;
    view.cooldownCircle = dial;
    view.cooldownText = m::Label(cooldown, "CooldownText", {100, 100}, {}, 30);
    cooldown.SetActive(false);
    view.nameText = m::Label(root, "Name", {500, 40}, {-35, 55}, 28);
    view.descriptionText = m::Label(root, "Description", {500, 110}, {-35, -15}, m::kSmallSize);
    view.upgradeButton = m::MakeButton(root, "Upgrade", {160, 70}, {310, 0}, nullptr, {});
    m::Label(view.upgradeButton->sceneObject(), "Text", {160, 70}, {}, 24);
    view.unlockedOverlay = overlay(icon, "Locked", {100, 100});
}

void buildToolTip(SceneObject& root) {
    root.AddComponent<engine::UiRect>().setSizeDelta({380, 180});
    passive(m::Fill(root, {0, 0, 0, 0.85f}));
    root.AddComponent<game::UIKeepInScreen>();
    m::Label(root, "Text", {360, 170}, {}, 20);
}

void buildMarker(SceneObject& root, const std::string& creature) {
    root.AddComponent<engine::UiRect>().setSizeDelta({18, 18});
    auto& image = passive(m::Fill(root, engine::Color::white()));
    image.setSprite(sprite("UI/MiniMap/Markers/" + creature));
}

// The creature types that have a marker picture.
std::vector<std::string> markedCreatures() {
    std::vector<std::string> out;
    // Keeps what follows the last slash: "UI/MiniMap/Markers/Wolf" gives "Wolf". Without a slash,
    // npos + 1 wraps to 0 and the whole path is kept.
    for (const auto& path : engine::Resources::AssetPathsUnder("UI/MiniMap/Markers"))
        out.push_back(path.substr(path.find_last_of('/') + 1));
    return out;
}

// Makes a caption that follows the language and a value label without a term, and stores the
// latter in field for the component to write. Six of these rows, 60 units apart, fill the 360 unit
// box from 150 down to -150.
void addStatistic(SceneObject& parent, const char* name, const char* term, float y, engine::Ref<engine::Text>& field) {
    m::Label(parent, (std::string(name) + "Caption").c_str(), {220, 44}, {-130, y}, 24, term);
    field = m::Label(parent, name, {260, 44}, {120, y}, 24);
}
}  // namespace

void RegisterPlayerScreenTemplates() {
    // The tooltip first: the slots take it when they are built.
    engine::Templates::Register("UI/Skill/ToolTip", buildToolTip);
    engine::Templates::Register("UI/Skill/SkillbarSlot", buildSkillbarSlot);
    engine::Templates::Register("UI/Skill/SkillSlot", buildSkillSlot);
    // One template per picture found, so a new picture is enough for a new creature marker. The
    // name is captured by value: the builder can run after the loop's string is gone.
    for (const std::string& creature : markedCreatures())
        engine::Templates::Register("UI/MiniMap/Marker/" + creature,
                                    [creature](SceneObject& root) { buildMarker(root, creature); });
}

namespace {
game::UISkillList& AddSkillList(SceneObject& column) {
    auto& obj = m::Box(column, "SkillList", {600, 500});
    auto& list = obj.AddComponent<game::UISkillList>();
    list.panel = obj;
    list.slotPrefab = prefab("UI/Skill/SkillbarSlot");
    // An arc over the attack button, clear of the jump, potion and speed buttons.
    const Vector2 places[] = {{-330, 170}, {-300, 270}, {-200, 310}, {-100, 300}, {0, 300}, {100, 290}};
    // places is indexed without a check, so it needs at least Skillbar::SlotCount entries. Boxes
    // are appended in slot order: slot 0 gets the place at (-330, 170).
    for (int i = 0; i < game::Skillbar::SlotCount; ++i)
        list.skillListTrans.emplace_back(m::Box(obj, ("SkillSlot" + std::to_string(i)).c_str(), {90, 90}, places[i]));
    return list;
}

SceneObject& AddSkillPanel(SceneObject& panels, std::function<void()> close) {
    auto& obj = panel(panels, "SkillPanel", {900, 750}, std::move(close), "Screens_Skills");
    auto& window = obj.AddComponent<game::UISkills>();
    window.slotPrefab = prefab("UI/Skill/SkillSlot");
    auto& content = m::ScrollList(obj, "SkillList", {840, 620}, {0, -50});
    content.setName("Content");
    auto& list = content.AddComponent<engine::VerticalLayoutGroup>();
    list.spacing = 10;
    list.childAlignment = engine::TextAnchor::UpperCenter;
    window.content = content;
    return obj;
}

SceneObject& AddGearPanel(SceneObject& panels, std::function<void()> close) {
    auto& obj = panel(panels, "GearPanel", {1000, 750}, std::move(close), "Screens_Gear");
    auto& view = obj.AddComponent<game::UIInventory>();
    view.slotPrefab = prefab("UI/Skill/SkillbarSlot");
    // Each grid under its heading, the first clear of the window's title.
    m::Label(obj, "CarriedTitle", {400, 50}, {0, 245}, 30, "Screens_Inventory");
    auto grid = [&](const char* name, Vector2 size, Vector2 at) -> SceneObject& {
        auto& g = m::Box(obj, name, size, at);
        auto& layout = g.AddComponent<engine::GridLayoutGroup>();
        layout.cellSize = {90, 90};
        layout.spacing = {12, 12};
        layout.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
        layout.constraintCount = 6;
        return g;
    };
    view.inventoryContent = grid("Carried", {640, 200}, {0, 115});
    m::Label(obj, "WornTitle", {400, 50}, {0, -30}, 30, "Screens_Equipment");
    view.equipmentContent = grid("Worn", {640, 200}, {0, -160});
    return obj;
}

game::TeleportMiniMapClickEvent& AddMiniMapPanel(SceneObject& panels, float worldSize, std::function<void()> close) {
    auto& obj = panel(panels, "MiniMapPanel", {900, 750}, std::move(close));
    // The map's own space is 720 x 720 units (map positions -360..360, as the clicks and markers
    // reckon them); the view shows it 580 units wide on the panel.
    constexpr float kMapUnits = 720, kShownUnits = 580;
    auto& view = m::Box(obj, "MapView", {kMapUnits, kMapUnits}, {0, 0});
    view.transform().setLocalScale({kShownUnits / kMapUnits, kShownUnits / kMapUnits, 1});
    view.AddComponent<engine::RectMask2D>();
    auto& content = m::Box(view, "MapContent", {kMapUnits, kMapUnits});
    auto& map = content.AddComponent<game::TeleportMiniMapClickEvent>();
    map.terrainWidth = map.terrainHight = worldSize;
    auto& image = m::Box(content, "MapImage", {kMapUnits, kMapUnits});
    // The game scene puts the top view of its own terrain here (content/World/MapPictures.h).
    m::Fill(image, engine::Color::white());
    map.mapBtn = image.AddComponent<engine::Button>();
    map.enemyIndicatorsParent = m::Box(content, "Markers", {kMapUnits, kMapUnits});
    auto& icon = m::Box(content, "PlayerIcon", {26, 26});
    passive(m::Fill(icon, engine::Color::white())).setSprite(sprite("UI/MiniMap/Player"));
    map.playerIcon = icon;
    map.GuidePoint = m::Label(obj, "GuidePoint", {700, 50}, {0, 330}, 26, "Screens_MapGuide").sceneObject();
    // The one teleport of this scene: the first click on the map uses it.
    auto& teleportObj = SceneObject::Create("MiniMapTeleport");
    auto& teleport = teleportObj.AddComponent<game::Teleport>();
    teleport.TelportClip = engine::Resources::Load<engine::AudioClip>("Audio/Skill/Teleport");
    map.teleport = teleport;

    engine::Ref<game::TeleportMiniMapClickEvent> ref(map);
    auto& zoom = m::Box(obj, "ZoomSlider", {420, 40}, {-140, -335});
    m::Fill(zoom, kCell);
    auto& slider = zoom.AddComponent<engine::Slider>();
    auto& fillArea = m::Box(zoom, "Fill", {420, 40});
    passive(m::Fill(fillArea, m::kButtonColor));
    m::Stretch(fillArea);  // the slider moves its right edge with the value
    slider.fillRect = *fillArea.GetComponent<engine::UiRect>();
    auto& handle = m::Box(zoom, "Handle", {40, 56});
    m::Place(handle, {0, 0.5f}, {0, 0.5f}, {-20, -28}, {20, 28});
    m::Rounded(handle, {0.92f, 0.94f, 0.96f, 1}).raycastTarget = false;
    slider.handleRect = handle.GetComponent<engine::UiRect>();
    slider.onValueChanged.AddListener([ref](float v) {
        if (ref) ref->ValueChanged(v);
    });
    // What the slider does: out at its left end, in at its right.
    m::Label(obj, "ZoomOut", {40, 40}, {-395, -335}, m::kTitleSize).text = "-";
    m::Label(obj, "ZoomIn", {40, 40}, {110, -335}, m::kTitleSize).text = "+";
    m::MakeButton(obj, "ResetCenterButton", {220, 60}, {260, -335}, "Screens_ResetCenter", [ref] {
        if (ref) ref->ResetCenter();
    });
    return map;
}

game::AttributesContentUI& BuildAttributesPage(SceneObject& page) {
    // Fits a page of 1500 x 600: statistics, card and toggles on the left, the rows on the right.
    auto& stats = m::Box(page, "Statistics", {560, 300}, {-420, 150});
    passive(m::Rounded(stats, kCell));
    auto& attributes = page.AddComponent<game::AttributesContentUI>();
    // An upgrade counts for the quests that ask for upgrades.
    auto& message = page.AddComponent<quest::QuestMessageEvents>();
    message.messages = {{"Upgrade", "Attributes", {}}};
    attributes.message = message;
    addStatistic(stats, "Level", "Screens_Level", 125, attributes.levelText);
    addStatistic(stats, "Experience", "Screens_Experience", 75, attributes.experienceText);
    addStatistic(stats, "Hunted", "Screens_Hunted", 25, attributes.huntedAnimalsText);
    addStatistic(stats, "MaxHealth", "Screens_MaxHealth", -25, attributes.healthText);
    addStatistic(stats, "MoveSpeed", "Screens_MoveSpeed", -75, attributes.moveSpeedText);
    addStatistic(stats, "Damage", "Screens_Damage", -125, attributes.damageText);
    engine::Ref<game::AttributesContentUI> ref(attributes);
    for (int id = 0; id < game::PlayerPrefsKey::Attribute::Count; ++id) {
        const std::string n = std::to_string(id);
        auto& row = m::Box(page, ("AttributeRow" + n).c_str(), {620, 90}, {320, 200 - 110.0f * static_cast<float>(id)});
        passive(m::Rounded(row, kCell));
        // The attribute's picture and name, its level, then the upgrade's price in coins.
        ui::Icon(row, "Icon", ("UI/Icons/Attributes/" + n).c_str(), {52, 52}, {-278, 0});
        m::Label(row, "Name", {160, 80}, {-175, 0}, 28, ("Attr_" + n).c_str());
        game::AttributUI ui;
        ui.levelText = m::Label(row, "Level", {100, 80}, {-50, 0}, 28);
        ui::Icon(row, "CoinIcon", ui::kCoinIcon, {34, 34}, {38, 0});
        ui.upgradeCoinText = m::Label(row, "Cost", {90, 80}, {97, 0}, 28);
        attributes.attributUIs.push_back(ui);
        m::MakeButton(row, ("UpgradeAttribute" + n).c_str(), {120, 70}, {235, 0}, "Skills_Upgrade", [ref, id] {
            if (ref) ref->UpgradeAttribute(id);
        });
    }

    auto& card = m::Box(page, "PlayerCard", {560, 170}, {-420, -95});
    passive(m::Rounded(card, kCell));
    auto& info = card.AddComponent<game::PlayerInfoUI>();
    info.playerIcon = passive(m::Fill(m::Box(card, "PlayerIcon", {130, 130}, {-190, 0}), engine::Color::white()));
    // "Lv 3" over the experience bar, as on the HUD's card.
    m::Label(card, "LevelCaption", {100, 50}, {-10, 60}, m::kSmallSize, "HUD_Level").alignment = engine::TextAnchor::MiddleRight;
    info.levelText = m::Label(card, "Level", {120, 50}, {110, 60}, 30);
    info.levelText->alignment = engine::TextAnchor::MiddleLeft;
    auto& bar = m::Box(card, "ExperienceBar", {320, 30}, {90, 0});
    passive(m::Fill(bar, m::kBarBack));
    auto& barFill = m::Box(bar, "Fill", {320, 30});
    auto& progress = bar.AddComponent<uiwidgets::ProgressBar>();
    auto& fillImage = passive(m::Fill(barFill, {0.95f, 0.8f, 0.2f, 1}));
    fillImage.type = engine::Image::Type::Filled;
    fillImage.fillMethod = engine::Image::FillMethod::Horizontal;
    progress.fillImage = fillImage;
    info.experienceBar = progress;
    info.experienceText = m::Label(card, "ExperienceText", {320, 40}, {90, -50}, 22);

    auto& gender = m::Box(page, "Gender", {560, 80}, {-420, -245});
    auto& controller = gender.AddComponent<game::GenderController>();
    engine::Ref<game::GenderController> genderRef(controller);
    const char* terms[] = {"Screens_Male", "Screens_Female"};
    for (int i = 0; i < 2; ++i) {
        auto& t = m::Box(gender, ("GenderToggle" + std::to_string(i)).c_str(), {240, 70}, {-130 + 260.0f * static_cast<float>(i), 0});
        // The chosen one shows in the accent colour, the other one quiet.
        auto& toggle = m::ToggleFace(t);
        m::Label(t, "Text", {160, 70}, {25, 0}, m::kTextSize, terms[i]);
        ui::Icon(t, "Icon", i == 0 ? "UI/HUD/Male" : "UI/HUD/Female", {44, 44}, {-80, 0});
        controller.m_GenderToggle[static_cast<std::size_t>(i)] = toggle;
        toggle.onValueChanged.AddListener([genderRef, i](bool) {
            if (genderRef) genderRef->OnGenderChanged(i);
        });
    }
    return attributes;
}

void BuildSkillsPage(SceneObject& page) {
    auto& skills = page.AddComponent<game::SkillContentUI>();
    // The cards show only while a player's animal exists: two rows of three that fit a page of 1500 x 620.
    auto& cards = m::Box(page, "Cards", {1500, 620});
    skills.panel = cards;
    for (int i = 0; i < game::Skillbar::SlotCount; ++i) {
        const float x = -505 + 505.0f * static_cast<float>(i % 3);
        const float y = 150 - 305.0f * static_cast<float>(i / 3);
        auto& obj = m::Box(cards, ("SkillCard" + std::to_string(i)).c_str(), {480, 290}, {x, y});
        passive(m::Rounded(obj, kCell));
        auto& card = obj.AddComponent<game::UISkillPanelSlot>();
        card.skillIndex = i;
        card.image = passive(m::Fill(m::Box(obj, "Icon", {96, 96}, {-170, 80}), engine::Color::white()));
        card.amountText = m::Label(obj, "Amount", {120, 40}, {60, 100}, m::kTextSize);
        auto& level = m::Box(obj, "LevelSlider", {300, 20}, {60, 60});
        passive(m::Rounded(level, m::kBarBack));
        auto& slider = level.AddComponent<engine::Slider>();
        slider.setInteractable(false);
        auto& sliderFill = m::Box(level, "Fill", {300, 20});
        passive(m::Rounded(sliderFill, {0.4f, 0.8f, 0.4f, 1}));
        m::Stretch(sliderFill);
        slider.fillRect = *sliderFill.GetComponent<engine::UiRect>();
        card.amountSlider = slider;
        card.tipsText = m::Label(obj, "Tips", {440, 96}, {0, -30}, m::kSmallSize);
        auto& locked = overlay(obj, "Locked", {480, 290});
        card.unlernedOverlay = locked;
        // The level needed, over the picture of the skill.
        card.unlernedCondition = m::Label(locked, "NeedLevel", {96, 96}, {-170, 80}, 40);
        auto& needs = m::Label(obj, "UpgradeCondition", {300, 48}, {0, -115}, m::kSmallSize);
        needs.sceneObject().AddComponent<loc::LocalizeParams>();
        needs.sceneObject().AddComponent<loc::Localize>().SetTerm("Skills_NeedLevel");
        card.upgradeConditionText = needs;
        card.upgradeButton = m::MakeButton(obj, "Upgrade", {200, 52}, {0, -115}, "Skills_Upgrade", {});
        skills.skillPanelSlots.emplace_back(card);
    }
}

// Before the game scene there is no player: the start menu's skills page shows the chosen animal's
// skills from its data (with its saved levels), and follows the choice.
void ShowChosenAnimalSkills(game::SkillContentUI& page) {
    if (page.player) engine::Destroy(*page.player);
    auto& preview = SceneObject::Create("SkillPreview");
    preview.SetActive(false);
    game::PlayerSkills& skills =
        AddMenuSkillList(preview, PlayerAnimalName(game::PlayerPrefsKey::CurrentPlayer()));
    preview.SetActive(true);
    page.player = preview;
    page.skills = skills;
    page.skillbar = preview.GetComponent<game::Skillbar>();
    if (page.panel) page.panel->SetActive(true);
    page.UpdateSkill();
    // Cards past the animal's skills stay empty: they are hidden (the list itself fills when the
    // preview wakes, in a scene being built only once the scene opens).
    for (auto& card : page.skillPanelSlots)
        if (card) card->sceneObject().SetActive(card->skillIndex < static_cast<int>(skills.defaultSkills.size()));
}

// Input and camera are joined through one shared Vector2Var: both get the same pointer. With no
// rig, or a rig without the camera component, the input is still created and just the camera side
// is left out.
void AddCameraDrag(SceneObject& canvas, SceneObject* cameraRig) {
    auto* axis = engine::Resources::Load<animal::Vector2Var>("Variables/CameraTouchAxis");
    auto& input = SceneObject::Create("ScreenCameraController", &canvas).AddComponent<game::ScreenCameraController>();
    input.axisValue = axis;
    input.pressed = engine::Resources::Load<animal::BoolVar>("Variables/CameraTouchPressed");
    if (auto* camera = cameraRig ? cameraRig->GetComponent<animal::FreeLookCamera>() : nullptr) camera->touchAxis = axis;
}

}  // namespace

void AddPlayerScreensToHud(HudParts& parts) {
    engine::Ref<game::GameSceneUI> hud(parts.hud);
    auto hide = [hud](const char* name) {
        return [hud, name] {
            if (hud) hud->HidePanel(name);
        };
    };
    // The skill list around the attack button is the HUD's one row of skill buttons; the keys 1 to 6
    // cast through the animal's own hot keys (no second bar of the same skills at the bottom).
    AddSkillList(parts.actionButtons);
    AddSkillPanel(parts.panels, hide("SkillPanel"));
    BuildAttributesPage(panel(parts.panels, "AttributesPanel", {1500, 750}, hide("AttributesPanel"), "Screens_Attributes"));
    game::TeleportMiniMapClickEvent& map = AddMiniMapPanel(parts.panels, kWorldSize, hide("MiniMapPanel"));
    parts.hud.teleportMiniMmap = map.sceneObject();
    // The gear panel is no HUD panel: it closes itself and its menu button switches it.
    engine::Ref<SceneObject> gearRef(AddGearPanel(parts.panels, {}));

    // Below the player's card in the top left corner.
    auto& row = m::Box(parts.canvas, "ScreensMenu", {640, 80}, {340, -245}, {0, 1});
    // Kept below a notch or status bar.
    auto& place = row.AddComponent<game::UIPosition>();
    place.RectCavas = parts.canvas.GetComponent<engine::UiRect>();
    place.UIScaler = parts.canvas.GetComponent<engine::CanvasScaler>();
    place.ContainerUGUI = row.GetComponent<engine::UiRect>();
    // From the left edge: the row's middle at Offset.x - UIWidth / 2.
    place.UIWidth = 0;
    place.Offset = {340, -245};
    // The script keeps it below a notch at the top; the sides follow the safe area here.
    row.AddComponent<engine::SafeAreaInset>().vertical = false;
    struct Entry {
        const char* name;
        const char* term;
        const char* panel;
    };
    const Entry entries[] = {{"SkillsButton", "Screens_Skills", "SkillPanel"},
                             {"AttributesButton", "Screens_Attributes", "AttributesPanel"},
                             {"MapButton", "Screens_Map", "MiniMapPanel"}};
    float x = -240;  // four buttons of 150 in steps of 160
    for (const Entry& e : entries) {
        m::MakeButton(row, e.name, {150, 80}, {x, 0}, e.term, [hud, panelName = e.panel] {
            if (hud) hud->ShowPanel(panelName);
        });
        x += 160;
    }
    m::MakeButton(row, "GearButton", {150, 80}, {x, 0}, "Screens_Gear", [gearRef] {
        if (gearRef) gearRef->SetActive(!gearRef->activeSelf());
    });

    SceneObject* rig = nullptr;
    for (auto* root : engine::Runtime::Current().AllRoots())
        if (root->GetComponent<animal::FreeLookCamera>()) rig = root;
    AddCameraDrag(parts.canvas, rig);
}

void BuildAttributesTab(StartMenuParts&, SceneObject& page) { BuildAttributesPage(page); }

void BuildSkillsTab(StartMenuParts&, SceneObject& page) {
    BuildSkillsPage(page);
    engine::Ref<game::SkillContentUI> skills(*page.GetComponent<game::SkillContentUI>());
    ShowChosenAnimalSkills(*skills);
    game::CharacterSelectMgr::OnPlayerChanged.AddListener(skills, [skills] {
        if (skills) ShowChosenAnimalSkills(*skills);
    });
}

void AddPlayerItemSlots(SceneObject& root) {
    auto& inventory = root.AddComponent<game::PlayerInventory>();
    inventory.slots.resize(kCarriedSlots);
    for (std::size_t i = 0; i < std::size(kStartingItems); ++i) {
        const std::string path = std::string(game::ScriptableItem::ResourceFolder) + "/" + kStartingItems[i].item;
        auto* item = engine::Resources::Load<game::ScriptableItem>(path);
        // A missing item leaves its slot empty and the later ones keep theirs: without Feather,
        // Honeycomb is still in slot 2, but moves up to index 1 of defaultItems.
        if (!item) {
            engine::Log::Error("Animal template " + root.name() + ": missing item \"" + path + "\"");
            continue;
        }
        inventory.defaultItems.push_back({item, kStartingItems[i].amount});
        inventory.slots[i] = {game::Item(*item), kStartingItems[i].amount};
    }
    auto& equipment = root.AddComponent<game::PlayerEquipment>();
    equipment.inventory = inventory;
    // One worn slot for each place in slotInfo, so both lists share their indices.
    equipment.slots.resize(equipment.slotInfo.size());
    equipment.audioSource = root.GetComponent<engine::AudioSource>();
}

void AddMiniMapMarker(SceneObject& root, const std::string& creature) {
    // The marker must be registered before creature templates are built. Without one, the creature
    // gets no MiniMapElement at all rather than one with a null marker.
    auto* marker = prefab(("UI/MiniMap/Marker/" + creature).c_str());
    if (!marker) {
        engine::Log::Error("Creature template " + root.name() + ": no mini-map marker for \"" + creature + "\"");
        return;
    }
    root.AddComponent<game::MiniMapElement>().Minimap = marker;
}

}  // namespace content
