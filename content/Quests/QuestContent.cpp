/*
 * Builds the quest side of a scene: the giver, saver and inventory objects, the panel that shows
 * three quest slots, and the triggers that report a place as reached. RegisterQuestTemplates
 * stores the build functions by name, and AddQuestSystem later instantiates the panel from its
 * template, so registration has to come first. Inside the panel each button calls an operation of
 * the one UIQuestList, which holds the slot views, the text templates and the giver. A trigger
 * works on its own: the player's animal enters its box, and the listener has the QuestSendMessage
 * on the same object send.
 */
#include "content/Quests/QuestContent.h"

#include <array>
#include <string>
#include <string_view>

#include "Script/Quest/QuestInventory.h"
#include "Script/Quest/QuestSendMessage.h"
#include "Script/Quest/SaveQuest.h"
#include "Script/Quest/UIQuestList.h"
#include "Script/Quest/UIQuestSlot.h"
#include "content/Animals/AnimalParts.h"
#include "content/PhysicsLayers.h"
#include "content/UI/MenuBuild.h"
#include "content/UI/UiBuild.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/ui/DialogDimmer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "engine/util/Log.h"
#include "packages/animal/Interactable.h"
#include "packages/loc/Localize.h"
#include "packages/quest/QuestGiver.h"
#include "packages/quest/QuestMessageEvents.h"

namespace content {
namespace {
using engine::SceneObject;
using engine::Vector2;

constexpr const char* kDatabasePath = "Quests/QuestDatabase";

// The name serves twice, as the object's name and as the end of the language term, so renaming
// "Skip" would also change the term "Quest_Button_Skip". The caption's length is counted in bytes:
// "X" is one and gets no term, but a single glyph outside ASCII takes several in UTF-8 and would
// get one.
engine::Button& button(SceneObject& parent, const char* name, Vector2 size, Vector2 at, engine::Color colour,
                       const char* caption) {
    auto& obj = ui::Child(parent, name, size, at);
    menu::Rounded(obj, colour);  // the game's button shape
    auto& label = ui::Child(obj, "Text", size);
    ui::Label(label, 28).text = caption;
    // Worded captions follow the language ("Quest_Button_Skip"); a glyph such as "X" reads the same in both.
    if (std::string_view(caption).size() > 1) label.AddComponent<loc::Localize>().SetTerm(std::string("Quest_Button_") + name);
    return obj.AddComponent<engine::Button>();
}

// Binds a button to an operation of the panel, for as long as the panel lives.
template <class F>
void bind(engine::Button& b, game::UIQuestList& list, F f) {
    // The same reference owns the listener and guards the call. A plain reference to the list
    // captured here would dangle if the button outlived the panel.
    engine::Ref<game::UIQuestList> owner(list);
    b.onClick.AddListener(owner, [owner, f] {
        if (owner) f(*owner);
    });
}

game::UIQuestSlot& buildSlot(SceneObject& panel, game::UIQuestList& list, int s) {
    // Rows are 150 apart and 140 high, which leaves a gap of 10: slots 0, 1 and 2 sit at 95, -55
    // and -205. The last one ends at -275, still inside the window, whose lower edge is at -320.
    const float y = 95.0f - 150.0f * static_cast<float>(s);
    auto& row = ui::Child(panel, ("Slot" + std::to_string(s)).c_str(), {1140, 140}, {0, y});
    row.AddComponent<engine::Image>().color = engine::Color{1, 1, 1, 0.08f};
    auto& view = row.AddComponent<game::UIQuestSlot>();
    // The reward's icon with its amount below it, beside it the quest and its progress.
    view.image = ui::Child(row, "Icon", {90, 90}, {-490, 14}).AddComponent<engine::Image>();
    auto& count = ui::Child(row, "Count", {140, 36}, {-490, -52});
    view.countText = ui::Label(count, 24);
    view.captionText = ui::Label(ui::Child(row, "Caption", {620, 56}, {-60, 30}), 32);
    auto& progress = ui::Child(row, "Progress", {560, 20}, {-60, -34});
    progress.AddComponent<engine::Image>().color = engine::Color{0.1f, 0.1f, 0.1f, 0.8f};
    auto& fill = ui::Child(progress, "Fill", {560, 20});
    fill.AddComponent<engine::Image>().color = engine::Color{0.18f, 0.5f, 0.36f, 1};
    view.progressSlider = progress.AddComponent<engine::Slider>();
    auto& fillRect = *fill.GetComponent<engine::UiRect>();
    // Anchored to both corners of the track, the fill takes its size from the anchors, so the 560
    // by 20 it was created with has to be cleared or it would be added to the track's size.
    fillRect.setAnchorMin({0, 0});
    fillRect.setAnchorMax({1, 1});
    fillRect.setSizeDelta({0, 0});
    view.progressSlider->fillRect = fillRect;
    view.progressSlider->setInteractable(false);
    view.skipButton = button(row, "Skip", {180, 70}, {430, 0}, {0.8f, 0.3f, 0.3f, 1}, "Skip");
    auto& ongoing = ui::Child(row, "Ongoing", {180, 70}, {400, 0});
    ui::Label(ongoing, 26).text = "...";
    view.ongoingMark = ongoing;
    view.claimButton = button(row, "Claim", {180, 70}, {430, 0}, {0.95f, 0.75f, 0.2f, 1}, "Claim");
    view.acceptButton = button(row, "Accept", {180, 70}, {430, 0}, {0.3f, 0.75f, 0.35f, 1}, "Accept");
    auto& marker = ui::Child(row, "New", {24, 24}, {-545, 55});
    marker.AddComponent<engine::Image>().color = engine::Color{1, 0.2f, 0.2f, 1};
    marker.SetActive(false);
    list.NewIcon[static_cast<std::size_t>(s)] = marker;
    // These four overlap at the right end of the row, so they all start hidden, and the one that
    // fits the quest's state can be shown later without another lying over it.
    for (auto* part : {&view.skipButton->sceneObject(), &ongoing, &view.claimButton->sceneObject(),
                       &view.acceptButton->sceneObject()})
        part->SetActive(false);

    // The slot number is captured by value because the handlers run on a click, long after this
    // function has returned. Skip does not abandon at once: it opens the question for this slot,
    // and the "Yes" button there calls AbandonQuest without a slot number.
    bind(*view.acceptButton, list, [s](game::UIQuestList& l) { l.AcceptQuest(s); });
    bind(*view.claimButton, list, [s](game::UIQuestList& l) { l.RewardQuest(s); });
    bind(*view.skipButton, list, [s](game::UIQuestList& l) { l.ShowAbandonPanel(s); });
    return view;
}

// Runs as the template's build function on a fresh root. The root stretches over its parent and
// dims what lies behind; the window, texts, slots and question are all its direct children, so
// hiding the root closes everything together.
void buildPanel(SceneObject& root) {
    auto& rect = root.GetOrAddComponent<engine::UiRect>();
    rect.setAnchorMin({0, 0});
    rect.setAnchorMax({1, 1});
    rect.setSizeDelta({0, 0});
    root.AddComponent<engine::Image>().color = engine::Color{0, 0, 0, 0.6f};
    root.AddComponent<engine::DialogDimmer>();
    // The window: the offer's texts on top, the three slots below.
    auto& window = ui::Child(root, "Window", {1240, 640});
    menu::Rounded(window, menu::kPanelColor);
    auto& list = root.AddComponent<game::UIQuestList>();
    list.QuestUISet = root;
    list.database = engine::Resources::Load<quest::QuestDatabase>(kDatabasePath);
    if (!list.database) engine::Log::Error("UI/QuestPanel: no quest database \"" + std::string(kDatabasePath) + "\"");

    // The offer's heading and body texts are copied from these under "Texts".
    // The offer's texts scroll when they are more than their room shows.
    // Room for a heading and two lines of body between the window's top and the first slot.
    auto& texts = menu::ScrollList(root, "OfferTexts", {1000, 136}, {-40, 236});
    texts.setName("Texts");
    auto& column = texts.AddComponent<engine::VerticalLayoutGroup>();
    column.childForceExpandHeight = false;
    // The copy stays inactive because it is a pattern, not a text to show. When the template is
    // not registered, m_headingTemplate is left unset without a log entry; the body below is
    // handled the same way.
    if (const auto* heading = engine::Templates::Find("UI/QuestHeading")) {
        SceneObject& h = engine::Instantiate(*heading, &texts);
        h.SetActive(false);
        list.m_headingTemplate = h.GetComponent<engine::Text>();
    }
    if (const auto* body = engine::Templates::Find("UI/QuestBody")) {
        SceneObject& b = engine::Instantiate(*body, &texts);
        b.SetActive(false);
        list.m_bodyTemplate = b.GetComponent<engine::Text>();
    }
    // The index fills iconList here and NewIcon inside buildSlot, so both need room for as many
    // entries as this loop has rounds.
    for (int s = 0; s < 3; ++s) list.iconList[static_cast<std::size_t>(s)] = buildSlot(root, list, s);

    auto& close = button(root, "Close", {70, 70}, {570, 270}, menu::kDangerColor, "X");
    engine::Ref<SceneObject> panel(root);
    // Closing hides the panel and keeps it, so the same object with its slots and listeners can be
    // shown again.
    close.onClick.AddListener(panel, [panel] {
        if (panel) panel->SetActive(false);
    });

    auto& abandon = ui::Child(root, "AbandonPanel", {700, 360});
    abandon.AddComponent<engine::Image>().color = engine::Color{0.1f, 0.1f, 0.1f, 0.95f};
    auto& question = ui::Child(abandon, "Question", {640, 120}, {0, 80});
    ui::Label(question, 34).text = "Abandon this quest?";
    question.AddComponent<loc::Localize>().SetTerm("Quest_Abandon");
    bind(button(abandon, "Yes", {220, 90}, {-150, -90}, {0.8f, 0.3f, 0.3f, 1}, "Yes"), list,
         [](game::UIQuestList& l) { l.AbandonQuest(); });
    bind(button(abandon, "No", {220, 90}, {150, -90}, {0.4f, 0.4f, 0.4f, 1}, "No"), list,
         [](game::UIQuestList& l) { l.HideAbandonPanel(); });
    abandon.SetActive(false);
    list.AbandonPanel = abandon;
}

// A trigger that sends its quest messages when the player's animal walks in.
void questTrigger(SceneObject& obj, engine::Vector3 size, const char* message, const char* parameter) {
    // On the zone layer, which meets only the player's animal.
    obj.setLayer(SpawnZoneLayer());
    auto& box = obj.AddComponent<engine::BoxCollider>();
    box.setSize(size);
    box.setIsTrigger(true);
    obj.AddComponent<quest::QuestMessageEvents>().messages = {{message, parameter, {}}};
    auto& send = obj.AddComponent<game::QuestSendMessage>();
    auto& zone = obj.AddComponent<animal::Interactable>();
    // A bit mask, not a layer number, hence the shift. With singleUse off, the zone is not used up
    // by the first visit and can send again on later ones.
    zone.interactorLayers = 1 << animals::PlayerLayer();
    zone.singleUse = false;
    engine::Ref<game::QuestSendMessage> sender(send);
    zone.OnInteraction.AddListener(sender, [sender](SceneObject*) {
        if (sender) sender->SendQuestMessage();
    });
}

}  // namespace

void RegisterQuestTemplates() {
    // The heading and body are separate templates that buildPanel looks up by name, so changing a
    // name here means changing it there too.
    engine::Templates::Register("UI/QuestHeading", [](SceneObject& root) {
        root.GetOrAddComponent<engine::UiRect>().setSizeDelta({1000, 50});
        ui::Label(root, 40);
    });
    engine::Templates::Register("UI/QuestBody", [](SceneObject& root) {
        root.GetOrAddComponent<engine::UiRect>().setSizeDelta({1000, 40});
        ui::Label(root, 28);
    });
    engine::Templates::Register("UI/QuestPanel", buildPanel);
    engine::Templates::Register("Quest/DenMarker", [](SceneObject& root) {
        questTrigger(root, {8, 8, 8}, "Reach", "Den");
    });
}

void AddQuestSystem(SceneObject& canvas, const SceneObject* lake) {
    auto* database = engine::Resources::Load<quest::QuestDatabase>(kDatabasePath);
    // Logged but not fatal: the giver and the saver are still created, with an empty database.
    if (!database) engine::Log::Error("GameScene: no quest database \"" + std::string(kDatabasePath) + "\"");

    auto& system = SceneObject::Create("QuestSystem");
    auto& giver = system.AddComponent<quest::QuestGiver>();
    giver.database = database;
    auto& saver = system.AddComponent<game::SaveQuest>();
    saver.database = database;
    saver.GiverSet = giver;
    system.AddComponent<game::QuestInventory>().SaveSet = saver;

    const engine::ObjectTemplate* panelTemplate = engine::Templates::Find("UI/QuestPanel");
    if (!panelTemplate) {
        // Leaving here also skips the lake trigger below, while the quest system object made above
        // stays in the scene.
        engine::Log::Error("GameScene: no template \"UI/QuestPanel\"");
        return;
    }
    // Made active so that it is built, then closed until its button opens it.
    SceneObject& panel = engine::Instantiate(*panelTemplate, &canvas);
    panel.setName("QuestPanel");
    panel.SetActive(false);
    // Relies on buildPanel having put a UIQuestList on the root. The giver arrives only after the
    // build, so buildPanel itself cannot use it.
    panel.GetComponent<game::UIQuestList>()->GiverSet = giver;

    if (lake) {
        auto& shore = SceneObject::Create("LakeQuestTrigger");
        // The position is copied once, so the trigger would not follow a lake that moved later.
        // Its box reaches 150 units to each side of that point and 30 up and down.
        shore.transform().setPosition(lake->transform().position());
        questTrigger(shore, {300, 60, 300}, "Reach", "Lake");
    }
}

}  // namespace content
