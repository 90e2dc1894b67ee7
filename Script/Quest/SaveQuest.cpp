/*
 * Ties the quest slots to running quest instances and to the saved keys. Start has to run first:
 * it fills quests, corrects the slots, has the giver accept the slot quests and puts their saved
 * counters back. Later, ShowMissionEffect asks UpdateQuest which counters have passed their saved
 * values, shows a tip for each, and for a full counter adds a quest point and saves the states.
 * Saved state codes, not live states, decide which quests are taken up and whose progress is
 * written.
 */
#include "Script/Quest/SaveQuest.h"

#include <algorithm>
#include <exception>
#include <string>

#include "Script/AI/SpawnManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/UI/GameSceneUI.h"
#include "Script/PlayerPrefsQuest.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Resources.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"
#include "packages/quest/QuestMachine.h"

namespace game {
namespace {
std::string fmt1(const char* before, int value, const char* after = "") {
    return std::string(before) + std::to_string(value) + after;
}
}  // namespace

void SaveQuest::Awake() { Instance = this; }

void SaveQuest::OnDestroy() {
    // Only the registered object clears the pointer, so an old SaveQuest destroyed after a new one
    // has run Awake leaves the new one in place.
    if (Instance.get() == this) Instance.reset();
}

quest::QuestState SaveQuest::GetQuestState(int questIndex) const { return PlayerPrefsQuest::GetQuestState(questIndex); }

int SaveQuest::GetQuestProgressWithIndex(int questIndex) const { return PlayerPrefsQuest::GetQuestProgress(questIndex); }

// Goes from database index to asset to the running instance with that asset's id. Null stands for
// any failure along the way, so callers test the result.
quest::Quest* SaveQuest::GetQuestWithIndex(int questIndex) const {
    if (quests.empty()) {
        engine::Log::Error("SaveQuest: quests list is null in GetQuestWithIndex");
        return nullptr;
    }
    const int count = static_cast<int>(quests.size());
    if (questIndex < 0 || questIndex >= count) {
        engine::Log::Warning("SaveQuest: Invalid quest index: " + std::to_string(questIndex) +
                             ". Quest count: " + std::to_string(count));
        return nullptr;
    }
    const quest::QuestAsset* asset = quests[static_cast<std::size_t>(questIndex)];
    if (!asset) {
        engine::Log::Warning(fmt1("SaveQuest: Quest at index ", questIndex, " is null"));
        return nullptr;
    }
    try {
        return quest::QuestMachine::GetQuestInstance(asset->id);
    } catch (const std::exception& e) {
        engine::Log::Error(fmt1("SaveQuest: Error getting quest instance for index ", questIndex, ": ") + e.what());
        return nullptr;
    }
}

void SaveQuest::Start() {
    if (!database) {
        engine::Log::Error("SaveQuest: QuestDatabase is null. Please assign a QuestDatabase to this component.");
        return;
    }
    quests.clear();
    // A quest's position here is the index used in the saved keys, so reordering the database
    // would attach saved states and progress to other quests.
    for (auto& asset : database->questAssets) quests.push_back(&asset);
    if (quests.empty()) {
        engine::Log::Error("SaveQuest: No quests found in database or questAssets is null.");
        return;
    }
    // This is a copy: corrections below reach currentQuestListIndex through the assignment after
    // the loop, and the saved list keeps its text. With 5 quests, a saved "4;9;2" is used as 4, 0,
    // 2.
    auto slots = PlayerPrefsQuest::ActiveQuestList();
    const int count = static_cast<int>(quests.size());
    for (int& q : slots) {
        if (q >= 0 && q < count) continue;
        engine::Log::Info("Invalid quest index in PlayerPrefs: " + std::to_string(q) + ". Resetting to 0.");
        engine::Log::Error("SaveQuest: saved \"" + std::string(PlayerPrefsQuest::ActiveQuestListKey) + "\" holds quest " +
                           std::to_string(q) + ", outside the " + std::to_string(count) + " quests; the slot shows quest 0");
        q = 0;
    }
    PlayerPrefsQuest::currentQuestListIndex = slots;

    if (GiverSet) GiverSet->StartDialogue(false, nullptr);
    else engine::Log::Warning("SaveQuest: GiverSet is null. Quest system may not work properly.");

    for (int s = 0; s < static_cast<int>(slots.size()); ++s) {
        const int q = slots[static_cast<std::size_t>(s)];
        const quest::QuestState state = GetQuestState(q);
        const bool takenUp = state == quest::QuestState::WaitingToStart || state == quest::QuestState::Active ||
                             state == quest::QuestState::Successful;
        if (!takenUp || !GiverSet) continue;
        if (state == quest::QuestState::WaitingToStart) {
            // The new mark belongs to the slot and the state code to the quest. Saving code 1 here
            // means the next Start finds the quest active and does not mark it again; it also lets
            // SaveQuestProgress write its counter.
            engine::Runtime::Current().prefs().SetInt(PlayerPrefsQuest::NewKey(s), 1);
            PlayerPrefsQuest::SetQuestStateCode(q, 1);
        }
        takeUp(q, state == quest::QuestState::Successful, "");
    }
    if (PlayerPrefsKey::QuestPoint() > 0 && GameSceneUI::Instance) GameSceneUI::Instance->SetQuestPoint(true);
}

// GiverSet must be set, which both callers check. An empty what means the call comes from Start;
// other text is added to the warnings and turns the error's wording from accepting to resetting.
void SaveQuest::takeUp(int q, bool savedSuccessful, const char* what) {
    quest::Quest* quest = GetQuestWithIndex(q);
    if (!quest) {
        engine::Log::Warning(fmt1((std::string("SaveQuest: Quest is null") + what + " for index ").c_str(), q));
        return;
    }
    const std::string objectName = quest->name();
    try {
        // A quest finished in an earlier run is taken up without its messages: its rewards were paid
        // then, and its creatures are not asked for again.
        GiverSet->AcceptQuest(quest->id(), nullptr, !savedSuccessful);
        // Looked up again so that the counter comes from the instance registered after acceptance,
        // not from the one found before it. The name was copied earlier for the error message.
        quest = GetQuestWithIndex(q);
        quest::QuestCounter* counter = quest ? quest->GetCounter(0) : nullptr;
        if (!counter) {
            engine::Log::Warning(fmt1((std::string("SaveQuest: Quest or counter is null") + what + " for index ").c_str(), q));
            return;
        }
        if (savedSuccessful) quest->SetState(quest::QuestState::Successful, false);
        int saved = GetQuestProgressWithIndex(q);
        // A value too high goes to 0 and not to the maximum: 5 saved for a counter of 3 would
        // otherwise show the quest as finished. A saved 3 is kept.
        if (saved > counter->maxValue()) {
            engine::Log::Error("PlayerPrefsQuest: saved \"" + PlayerPrefsQuest::ProgressKey(q) + "\" is " +
                               std::to_string(saved) + ", above the counter's " + std::to_string(counter->maxValue()) +
                               "; the counter starts from 0");
            saved = 0;
        }
        counter->SetValue(saved);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(*what ? "SaveQuest: Error resetting quest " : "SaveQuest: Error accepting quest ") +
                           objectName + ": " + e.what());
    }
}

std::vector<quest::Quest*> SaveQuest::UpdateQuest() {
    // Every slot is compared with what was saved before this call, then all are saved at once: a
    // message that moves two slot quests shows and counts both.
    std::vector<quest::Quest*> list;
    for (int q : PlayerPrefsQuest::currentQuestListIndex) {
        quest::Quest* quest = GetQuestWithIndex(q);
        if (!quest) continue;
        quest::QuestCounter* counter = quest->GetCounter(0);
        // Only growth counts as progress: saved 2 and now 3 is listed, while 2 or 1 now is not.
        if (!counter || GetQuestProgressWithIndex(q) >= counter->currentValue()) continue;
        // Two slots can hold the same quest, for instance when Start sets two bad indices to 0.
        // Listing it once keeps it from showing two tips and earning two points.
        if (std::find(list.begin(), list.end(), quest) == list.end()) list.push_back(quest);
    }
    // Saving at once makes the next comparison equal for a quest saved as active, so the same step
    // is not shown again.
    if (!list.empty()) SaveQuestProgress();
    return list;
}

void SaveQuest::ShowMissionEffect() {
    const std::vector<quest::Quest*> list = UpdateQuest();
    for (std::size_t i = 0; i < list.size(); ++i) {
        quest::Quest* quest = list[i];
        quest::QuestCounter* counter = quest ? quest->GetCounter(0) : nullptr;
        if (!counter) {
            engine::Log::Warning("SaveQuest: Quest or counter is null in ShowMissionEffect at index " + std::to_string(i));
            continue;
        }
        if (SpawnManager::Instance) {
            auto* icon = quest->asset().icon.empty() ? nullptr : engine::Resources::Load<engine::Sprite>(quest->asset().icon);
            SpawnManager::Instance->SpawnMissionTipEffect(counter->currentValue(), counter->maxValue(),
                                                          quest->asset().title, icon);
        }
        if (counter->currentValue() >= counter->maxValue()) {
            // A negative saved count is taken as none: -1 becomes 1, and 2 becomes 3.
            PlayerPrefsKey::SetQuestPoint(std::max(0, PlayerPrefsKey::QuestPoint()) + 1);
            if (GameSceneUI::Instance) GameSceneUI::Instance->SetQuestPoint(true);
            // The final count has to be stored before this, as UpdateQuest has done: once a
            // quest's saved code is no longer active, SaveQuestProgress passes it by.
            SaveAction();
        }
    }
}

void SaveQuest::SaveQuestProgress() {
    if (!GiverSet) return;
    for (int q : PlayerPrefsQuest::currentQuestListIndex) {
        if (GetQuestState(q) != quest::QuestState::Active) continue;
        quest::Quest* quest = GetQuestWithIndex(q);
        quest::QuestCounter* counter = quest ? quest->GetCounter(0) : nullptr;
        if (counter) PlayerPrefsQuest::SetQuestProgress(q, counter->currentValue());
        else engine::Log::Warning(fmt1("SaveQuest: Quest or counter is null for index ", q));
    }
}

void SaveQuest::SaveAction() {
    // Covers the whole database and not just the slots, because a message such as
    // "Reset"/"MaxTime" can change the state of a quest that is in no slot.
    for (std::size_t q = 0; q < quests.size(); ++q) {
        if (!quests[q]) continue;
        PlayerPrefsQuest::SetQuestStateCode(static_cast<int>(q),
                                            PlayerPrefsQuest::StateCode(quest::QuestMachine::GetQuestState(quests[q]->id)));
    }
}

// Takes the slot quests up again from the list in memory. Saved progress is not cleared, since
// takeUp puts the saved counter back, and unlike Start this sets no new mark.
void SaveQuest::ResetQuest() {
    if (!GiverSet) {
        engine::Log::Warning("SaveQuest: GiverSet is null in ResetQuest. Cannot reset quests.");
        return;
    }
    for (int q : PlayerPrefsQuest::currentQuestListIndex) {
        const quest::QuestState state = GetQuestState(q);
        // state keeps the value read before this write, so a waiting quest goes on to takeUp as
        // not yet successful; a disabled one is skipped.
        if (state == quest::QuestState::WaitingToStart) PlayerPrefsQuest::SetQuestStateCode(q, 1);
        else if (state != quest::QuestState::Active && state != quest::QuestState::Successful) continue;
        takeUp(q, state == quest::QuestState::Successful, " in ResetQuest");
    }
}

}  // namespace game
