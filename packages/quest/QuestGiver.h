#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "packages/quest/Quest.h"
#include "packages/quest/QuestDatabase.h"

namespace quest {

class QuestJournal;

// Offers quests of a database and hands them to the player: it owns the running instances of the quests
// it offers (they end with it) and advances their time limits every frame.
class QuestGiver : public engine::Behaviour {
public:
    engine::Ref<QuestDatabase> database;
    // Ids of the quests it offers; every quest of the database when empty.
    std::vector<std::string> questIds;

    // Makes the instances of its quests (waiting to start) where they are missing. Without a UI the
    // dialogue shows nothing; `player` is the one that talks to it (may be absent).
    void StartDialogue(bool withUI = false, engine::SceneObject* player = nullptr);
    // Accepts the quest with that id for the player: it becomes active with its counters at their
    // initial values and goes into the journal (the scene's first when none is given). Refused (false,
    // logged) when the giver does not offer it or it was accepted as often as it may be. Without
    // `inform` the quest becomes active without its messages and without telling listeners.
    bool AcceptQuest(const std::string& id, QuestJournal* journal = nullptr, bool inform = true);
    // Unregisters and destroys a running instance it owns.
    void DeleteQuest(Quest& quest);
    // The instance it owns for that id, or nullptr.
    Quest* GetQuest(const std::string& id) const;

    void Update() override;

private:
    bool offers(const QuestAsset& asset) const;
    Quest& instanceFor(QuestAsset& asset);
    std::vector<std::unique_ptr<Quest>> instances_;
};

}  // namespace quest
