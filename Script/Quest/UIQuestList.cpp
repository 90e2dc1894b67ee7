/*
 * Fills the three slot views of the quest panel and carries out accepting, claiming and
 * abandoning. Filling runs from a slot to its quest index in
 * PlayerPrefsQuest::currentQuestListIndex, then through that quest's offer contents; iconIndex and
 * questIndex carry the slot and the quest between these steps, since the content methods get
 * neither as a parameter. Buttons follow the saved state, while progress comes from the running
 * instance that QuestMachine finds by id. A claim or an abandon that goes through ends in
 * NewQuest, which advances a saved cursor shared by the slots, rewrites the slot and passes it to
 * AcceptQuest. Awake has to fill the quest list first, because indices are positions in it.
 */
#include "Script/Quest/UIQuestList.h"

#include <algorithm>
#include <cctype>

#include "Script/Analytics/AnalyticsManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/UI/GameSceneUI.h"
#include "Script/PlayerPrefsQuest.h"
#include "Script/Quest/SaveQuest.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Resources.h"
#include "engine/ui/UiRect.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"
#include "engine/util/PreferenceStore.h"
#include "packages/loc/Localization.h"
#include "packages/quest/MessageSystem.h"
#include "packages/quest/QuestMachine.h"

namespace game {
namespace {

// A term without a translation gives an empty string, so callers can join the parts without
// showing a raw term name.
std::string T(const std::string& term) {
    std::string text;
    return loc::Localization::GetTranslation(term, text) ? text : std::string();
}

// "Kill 3 Rabbit": the term, the count, then the creature's translated name. Between a count and a name
// goes the gap term ("Quest_CountGap": a blank in English, nothing in Chinese); no other blanks are added.
std::string countedCaption(const std::string& text, const char* term) {
    // Splits at each single blank. The second word is taken as the count and the rest is joined
    // again, so creature names of several words survive: "Kill 3 Polar Bear" gives the count "3"
    // and looks up "Animal_Polar Bear".
    std::vector<std::string> words;
    std::size_t start = 0;
    while (true) {
        auto blank = text.find(' ', start);
        words.push_back(text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    std::string creature;
    for (std::size_t i = 2; i < words.size(); ++i) creature += (i > 2 ? " " : "") + words[i];
    const std::string count = words.size() > 1 ? words[1] : std::string();
    const std::string name = T("Animal_" + creature);
    return T(term) + count + (count.empty() || name.empty() ? std::string() : T("Quest_CountGap")) + name;
}

}  // namespace

// The keyword tests look anywhere in the text and are case-sensitive; the first match decides. The
// two counted forms need the count as the second word.
std::string UIQuestList::Caption(const std::string& text) {
    if (text.find("Kill") != std::string::npos) return countedCaption(text, "Quest_Kill");
    if (text.find("Catch") != std::string::npos) return countedCaption(text, "Quest_Catch");
    if (text.find("Upgrade attributes") != std::string::npos) {
        std::string digits;
        auto first = std::find_if(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
        // Takes the first unbroken run of digits: "Upgrade attributes 5 times" gives "5". A text
        // without digits leaves this empty, and the placeholder is then removed from the caption.
        for (auto it = first; it != text.end() && std::isdigit(static_cast<unsigned char>(*it)); ++it) digits += *it;
        std::string caption = T("Quest_Upgrade Attributes");
        const std::string placeholder = "{[Times]}";
        // The search resumes behind the digits just put in, so a caption with several placeholders
        // gets them all filled and inserted text is not scanned again.
        for (auto at = caption.find(placeholder); at != std::string::npos; at = caption.find(placeholder, at + digits.size()))
            caption.replace(at, placeholder.size(), digits);
        return caption;
    }
    // Unlike T, a text without a term is shown as it is written in the quest data.
    std::string translated;
    return loc::Localization::GetTranslation("Quest_" + text, translated) ? translated : text;
}

// The list keeps the database's order, because saved slots and state keys name a quest by its
// position. It holds pointers into questAssets, so that container must not move its elements while
// the panel is in use.
void UIQuestList::Awake() {
    quests.clear();
    if (database)
        for (auto& asset : database->questAssets) quests.push_back(&asset);
}

void UIQuestList::OnEnable() {
    // What the panel shows is rebuilt on every opening: the text copies of the last one go first.
    clearTextCopies();
    // Each call overwrites iconIndex and questIndex, so after opening they stand for slot 2 and
    // its quest.
    for (int s = 0; s < 3; ++s) UpdateQuestIcon(s);
}

// A marker switched on by NewQuest stays until the panel closes, so the next opening starts
// without it.
void UIQuestList::OnDisable() {
    for (auto& marker : NewIcon)
        if (marker) marker->SetActive(false);
}

void UIQuestList::clearTextCopies() {
    for (auto& copy : textCopies_)
        if (copy) engine::Destroy(*copy);
    textCopies_.clear();
}

void UIQuestList::UpdateQuestIcon(int slot) {
    if (slot < 0 || slot >= 3) return;
    // Must be set before SetQuestShow, as AddIcon reads it to choose the view. The range check
    // above also protects AddIcon, which indexes its arrays with this value unchecked.
    iconIndex = slot;
    SetQuestShow(PlayerPrefsQuest::currentQuestListIndex[static_cast<std::size_t>(slot)]);
}

void UIQuestList::SetQuestShow(int index) {
    // Stored before the check, so an index outside the list stays here after the warning;
    // ReceiveQuest therefore checks the range again.
    questIndex = index;
    if (index < 0 || index >= static_cast<int>(quests.size()) || !quests[static_cast<std::size_t>(index)]) {
        engine::Log::Warning("Quest index " + std::to_string(index) + " is out of range. Valid range is 0 to " +
                             std::to_string(static_cast<int>(quests.size()) - 1));
        return;
    }
    AddContents(&quests[static_cast<std::size_t>(index)]->offer);
}

void UIQuestList::AddContents(const std::vector<quest::QuestContent>* contents) {
    if (!contents) return;
    for (const auto& c : *contents) AddContent(c);
}

void UIQuestList::AddContent(const quest::QuestContent& content) {
    switch (content.kind) {
        case quest::QuestContent::Kind::HeadingText: AddHeadingContent(content); break;
        case quest::QuestContent::Kind::BodyText: AddBodyContent(content); break;
        case quest::QuestContent::Kind::Icon: AddIcon(content); break;
    }
}

namespace {
// The copy goes under the template's own parent and is switched on explicitly, so the template
// itself may stay hidden. Returns nullptr when there is no template or the copy fails.
engine::SceneObject* copyText(const engine::Ref<engine::Text>& templ, const std::string& text) {
    if (!templ) return nullptr;
    engine::SceneObject& original = templ->sceneObject();
    engine::SceneObject* copy = engine::Instantiate(original, original.parent());
    if (!copy) return nullptr;
    copy->SetActive(true);
    if (auto* rect = copy->GetComponent<engine::UiRect>()) rect->setAnchoredPosition({0, 0});
    copy->transform().setLocalScale(engine::Vector3::one());
    // Headings and bodies written in the quest data read in the player's language where a term has them.
    if (auto* t = copy->GetComponent<engine::Text>()) t->text = loc::Localization::Translate("Quest_" + text, text);
    return copy;
}
}  // namespace

namespace {
// Local position zero and scale one under the parent it was put under.
void placeAtParentOrigin(engine::SceneObject& obj) {
    if (auto* rect = obj.GetComponent<engine::UiRect>()) rect->setAnchoredPosition({0, 0});
    obj.transform().setLocalPosition(engine::Vector3::zero());
    obj.transform().setLocalScale(engine::Vector3::one());
}
}  // namespace

void UIQuestList::PrepareIconList() {
    // Repeated calls keep the first copy. If copying fails, the member stays empty and the next
    // call tries again.
    if (currentIconList_ || !currentIconListTemplate) return;
    engine::SceneObject& original = *currentIconListTemplate;
    engine::SceneObject* copy = engine::Instantiate(original, original.parent());
    if (!copy) return;
    placeAtParentOrigin(*copy);
    currentIconList_ = copy;
}

void UIQuestList::AddInstanceToContainer(engine::SceneObject& view) {
    PrepareIconList();
    view.SetActive(true);
    // Without a list the view has still been switched on, but it keeps its present parent and
    // place.
    if (!currentIconList_) return;
    view.SetParent(currentIconList_.get(), false);
    placeAtParentOrigin(view);
}

// Every copy made is recorded in textCopies_, which is how clearTextCopies finds it to destroy on
// the next opening.
void UIQuestList::AddHeadingContent(const quest::QuestContent& content) {
    if (auto* copy = copyText(m_headingTemplate, content.text)) textCopies_.emplace_back(copy);
}

void UIQuestList::AddBodyContent(const quest::QuestContent& content) {
    if (auto* copy = copyText(m_bodyTemplate, content.text)) textCopies_.emplace_back(copy);
}

void UIQuestList::AddIcon(const quest::QuestContent& content) {
    const int s = iconIndex;
    const int q = PlayerPrefsQuest::currentQuestListIndex[static_cast<std::size_t>(s)];
    quest::Quest* quest = GetQuestWithIndex(q);
    // A quest without a running instance leaves the slot view exactly as it was. This is why
    // AcceptQuest fills the slot again once the giver has accepted the quest.
    if (!quest) return;
    UIQuestSlot* view = iconList[static_cast<std::size_t>(s)].get();
    if (!view) return;
    // A quest without an icon path clears the sprite, so the picture of the slot's previous quest
    // does not remain.
    if (view->image)
        view->image->setSprite(quest->asset().icon.empty() ? nullptr
                                                           : engine::Resources::Load<engine::Sprite>(quest->asset().icon));
    if (view->countText) {
        view->countText->text = std::to_string(content.count);
        // A count of 1 or less is written but hidden; a number appears from 2 upwards.
        view->countText->sceneObject().SetActive(content.count > 1);
    }
    if (view->captionText) view->captionText->text = Caption(content.text);
    if (quest::QuestCounter* counter = quest->GetCounter(0))
        view->SetProgress(std::to_string(counter->currentValue()) + " / " + std::to_string(counter->maxValue()));

    // At most one of the four controls below is shown: active gives skip or the ongoing mark,
    // successful gives claim, waiting gives accept, and any other state gives none. The state is
    // read through questIndex but the instance through the slot, so both must name the same quest,
    // as they do when coming from UpdateQuestIcon.
    const quest::QuestState state = GetQuestState(questIndex);
    const bool active = state == quest::QuestState::Active;
    const bool abandonable = quest->asset().isAbandonable;
    if (view->skipButton) view->skipButton->sceneObject().SetActive(active && abandonable);
    if (view->ongoingMark) view->ongoingMark->SetActive(active && !abandonable);
    if (view->claimButton) view->claimButton->sceneObject().SetActive(state == quest::QuestState::Successful);
    if (view->acceptButton) view->acceptButton->sceneObject().SetActive(state == quest::QuestState::WaitingToStart);
}

quest::Quest* UIQuestList::GetQuestWithIndex(int index) const {
    const int count = static_cast<int>(quests.size());
    if (index < 0 || index >= count || !quests[static_cast<std::size_t>(index)]) {
        engine::Log::Warning("Quest index " + std::to_string(index) + " is out of range. Valid range is 0 to " +
                             std::to_string(count - 1));
        return nullptr;
    }
    return quest::QuestMachine::GetQuestInstance(quests[static_cast<std::size_t>(index)]->id);
}

quest::QuestState UIQuestList::GetQuestState(int index) const { return PlayerPrefsQuest::GetQuestState(index); }

int UIQuestList::GetQuestProgressWithIndex(int index) const { return PlayerPrefsQuest::GetQuestProgress(index); }

// The saved state and progress are written first, so the refreshes already read the quest as
// active. Without a giver, or with an index outside the list, the method ends after these writes
// and the first refresh.
void UIQuestList::AcceptQuest(int slot) {
    if (slot < 0 || slot >= 3) return;
    const int q = PlayerPrefsQuest::currentQuestListIndex[static_cast<std::size_t>(slot)];
    PlayerPrefsQuest::SetQuestStateCode(q, 1);
    // A quest that comes round again starts from nothing: its old counter must not read as progress.
    PlayerPrefsQuest::SetQuestProgress(q, 0);
    UpdateQuestIcon(slot);
    if (!GiverSet || q < 0 || q >= static_cast<int>(quests.size()) || !quests[static_cast<std::size_t>(q)]) return;
    const std::string id = quests[static_cast<std::size_t>(q)]->id;
    GiverSet->AcceptQuest(id);
    UpdateQuestIcon(slot);

    std::string key;
    std::string parameter;
    if (id == "Unlock 1 new character") {
        key = "UnlockCharacter";
        parameter = "Character";
    } else if (id == "Unlock New Scene") {
        key = "UnlockMapNum";
        parameter = "Scene";
    } else {
        return;
    }
    // An unlock the player made before accepting counts at once.
    if (engine::Runtime::Current().prefs().GetInt(key, 1) >= 2) {
        quest::MessageSystem::SendMessage(this, nullptr, "Unlock", parameter);
        // Has to follow the message, since it saves counters that have risen above their saved
        // value, which was set to 0 above.
        if (SaveQuest::Instance) SaveQuest::Instance->ShowMissionEffect();
    }
}

// The slots draw from one cursor, so a refilled slot gets the quest after the one handed out last,
// whichever slot that went to.
void UIQuestList::NewQuest(int slot) {
    if (slot < 0 || slot >= 3) return;
    const int count = static_cast<int>(quests.size());
    int current = PlayerPrefsQuest::CurrentQuestIndex();
    if (current >= count) {
        engine::Log::Error("UIQuestList: saved \"" + std::string(PlayerPrefsQuest::CurrentQuestIndexKey) + "\" is " +
                           std::to_string(current) + ", past the " + std::to_string(count) +
                           " quests; the cursor starts from " + std::to_string(PlayerPrefsQuest::DefaultCurrentQuestIndex));
        current = PlayerPrefsQuest::DefaultCurrentQuestIndex;
    }
    // Compared before adding, so that no saved value can overflow the step.
    const int next = current >= count - 1 ? 0 : current + 1;
    PlayerPrefsQuest::SetCurrentQuestIndex(next);
    // The array must hold the new index before the two calls that depend on it: SetActiveQuestList
    // saves the whole array, and AcceptQuest reads the slot's quest from it.
    PlayerPrefsQuest::currentQuestListIndex[static_cast<std::size_t>(slot)] = next;
    PlayerPrefsQuest::SetActiveQuestList(PlayerPrefsQuest::currentQuestListIndex);
    PlayerPrefsKey::SetQuestNew(PlayerPrefsKey::QuestNew() + 1);
    AcceptQuest(slot);
    if (NewIcon[static_cast<std::size_t>(slot)]) NewIcon[static_cast<std::size_t>(slot)]->SetActive(true);
}

void UIQuestList::RewardQuest(int slot) {
    if (slot < 0 || slot >= 3) return;
    const int q = PlayerPrefsQuest::currentQuestListIndex[static_cast<std::size_t>(slot)];
    quest::Quest* quest = GetQuestWithIndex(q);
    if (!quest) {
        engine::Log::Warning("Cannot reward quest: invalid quest index " + std::to_string(q));
        return;
    }
    // Only a finished quest pays (two slots may show the same quest; the first claim moves it on).
    if (GetQuestState(q) != quest::QuestState::Successful) {
        engine::Log::Warning("Cannot reward quest " + std::to_string(q) + ": it is not finished");
        return;
    }
    for (const auto& content : quest->asset().offer) {
        if (content.kind != quest::QuestContent::Kind::Icon) continue;
        // Each icon content is rounded by itself, with halves going to the even number: a count of
        // 1 pays 2 (1.5), 3 pays 4 (4.5) and 5 pays 8 (7.5).
        const int paid = engine::RoundHalfEven(static_cast<float>(content.count) * 1.5f);
        PlayerPrefsKey::AddGameCoins(paid);
        if (AnalyticsManager::Instance)
            AnalyticsManager::Instance->TrackEventResource(analytics::ResourceFlowType::Source, "Gold",
                                                           static_cast<float>(paid), "Reward", "QuestReward");
    }
    TrackDesign("Quest:Complate:" + std::to_string(q));
    // The badge counts finished quests not yet claimed: it never goes below none.
    PlayerPrefsKey::SetQuestPoint(std::max(0, PlayerPrefsKey::QuestPoint() - 1));
    if (GameSceneUI::Instance) GameSceneUI::Instance->SetQuestPoint(PlayerPrefsKey::QuestPoint() > 0);
    // Comes last because it replaces the slot's quest index, and with it what the panel shows for
    // the slot.
    NewQuest(slot);
}

void UIQuestList::ShowAbandonPanel(int slot) {
    // Stored unchecked; AbandonQuest tests the range when the player confirms.
    abandonIndex = slot;
    if (AbandonPanel) AbandonPanel->SetActive(true);
}

void UIQuestList::HideAbandonPanel() {
    if (AbandonPanel) AbandonPanel->SetActive(false);
}

// The confirmation closes first, so it goes away even when nothing can be abandoned. A quest that
// is not running or not abandonable leaves the slot unchanged.
void UIQuestList::AbandonQuest() {
    HideAbandonPanel();
    if (abandonIndex < 0 || abandonIndex >= 3) return;
    quest::Quest* quest = GetQuestWithIndex(PlayerPrefsQuest::currentQuestListIndex[static_cast<std::size_t>(abandonIndex)]);
    if (!quest || !quest->asset().isAbandonable) return;
    // Copied because DeleteQuest may destroy the instance before the abandoned message, which
    // needs the id, is sent.
    const std::string id = quest->id();
    // A remembered quest keeps its instance, marked as abandoned; any other is handed to the giver
    // for deletion.
    if (quest->asset().rememberIfAbandoned) {
        quest->wasAbandoned = true;
        quest->SetState(quest::QuestState::Abandoned);
    } else {
        DeleteQuest(quest);
    }
    quest::MessageSystem::SendQuestAbandoned(this, id);
    NewQuest(abandonIndex);
}

void UIQuestList::DeleteQuest(quest::Quest* quest) {
    if (!quest) return;
    // The panel's list holds the database's assets, never a running instance, so nothing is taken out
    // of it: the quest indices of every save stay as they are.
    if (GiverSet) GiverSet->DeleteQuest(*quest);
}

void UIQuestList::ReceiveQuest() {
    engine::Log::Info(" =============== ReceiveQuest");
    // Records the quest shown last, which need not belong to the slot the player used. An index
    // outside the list leaves the earlier id in place.
    if (questIndex >= 0 && questIndex < static_cast<int>(quests.size()) && quests[static_cast<std::size_t>(questIndex)])
        PlayerPrefsQuest::currentQuestId = quests[static_cast<std::size_t>(questIndex)]->id;
    PlayerPrefsQuest::QuestCounter = 0;
}

}  // namespace game
