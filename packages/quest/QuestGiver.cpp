/*
 * Creates quest instances from the database, starts them on request and ticks them. StartDialogue
 * and AcceptQuest both go through instanceFor, so accepting works without a dialogue before it.
 * The giver owns the instances, while the journal is only told of them.
 */
#include "packages/quest/QuestGiver.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/util/Log.h"
#include "packages/quest/QuestJournal.h"
#include "packages/quest/QuestMachine.h"

namespace quest {

bool QuestGiver::offers(const QuestAsset& asset) const {
    return questIds.empty() || std::find(questIds.begin(), questIds.end(), asset.id) != questIds.end();
}

Quest* QuestGiver::GetQuest(const std::string& id) const {
    for (auto& q : instances_)
        if (q->id() == id) return q.get();
    return nullptr;
}

// Keeps one instance per id and reuses it on later accepts, which is why timesAccepted can add up.
Quest& QuestGiver::instanceFor(QuestAsset& asset) {
    if (Quest* q = GetQuest(asset.id)) return *q;
    instances_.push_back(std::make_unique<Quest>(asset));
    return *instances_.back();
}

void QuestGiver::StartDialogue(bool withUI, engine::SceneObject* player) {
    (void)withUI;
    (void)player;
    if (!database) {
        engine::Log::Error("QuestGiver: " + sceneObject().name() + " has no quest database");
        return;
    }
    QuestMachine::UseDatabase(*database);
    for (QuestAsset& asset : database->questAssets)
        if (offers(asset)) instanceFor(asset);
}

bool QuestGiver::AcceptQuest(const std::string& id, QuestJournal* journal, bool inform) {
    QuestAsset* asset = database ? database->Find(id) : nullptr;
    if (!asset || !offers(*asset)) {
        engine::Log::Warning("QuestGiver: " + sceneObject().name() + " does not offer the quest \"" + id + "\"");
        return false;
    }
    QuestMachine::UseDatabase(*database);
    Quest& quest = instanceFor(*asset);
    // With maxTimes 1 the first accept sees 0 and passes, the second sees 1 and is refused.
    if (asset->maxTimes > 0 && quest.timesAccepted >= asset->maxTimes) {
        engine::Log::Warning("QuestGiver: the quest \"" + id + "\" was accepted as often as it may be");
        return false;
    }
    quest.timesAccepted += 1;
    // Accepting again starts over: a quest that was running is taken up from its initial values.
    if (quest.GetState() == QuestState::Active) quest.SetState(QuestState::WaitingToStart, false);
    // Done while the quest is not active; otherwise a counter starting at its maximum could
    // complete the quest in the middle of the reset.
    for (auto& c : quest.counters()) c->SetValue(c->definition().initialValue, false);
    quest.SetState(QuestState::Active, inform);
    if (!journal) journal = engine::FindObjectOfType<QuestJournal>();
    if (journal) journal->AddQuest(quest);
    return true;
}

void QuestGiver::DeleteQuest(Quest& quest) {
    // Erasing the entry destroys the quest, so the caller's reference is dead afterwards.
    std::erase_if(instances_, [&](auto& q) { return q.get() == &quest; });
}

void QuestGiver::Update() {
    const float dt = engine::Time::deltaTime();
    // A quest's timeout may abandon or delete quests: tick a copy of the list.
    std::vector<engine::Ref<Quest>> running;
    // A Ref turns empty when its quest is destroyed, so one deleted by an earlier tick is skipped
    // below.
    for (auto& q : instances_) running.emplace_back(q.get());
    for (auto& q : running)
        if (q) q->Tick(dt);
}

}  // namespace quest
