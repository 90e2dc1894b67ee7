#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "packages/quest/QuestDatabase.h"

namespace quest {

class Quest;

// A running counter of a quest.
class QuestCounter {
public:
    QuestCounter(Quest& quest, const QuestCounterDefinition& definition);
    int id() const { return definition_.id; }
    int currentValue() const { return value_; }
    int maxValue() const { return definition_.maxValue; }
    const QuestCounterDefinition& definition() const { return definition_; }
    // Sets the value (clamped to 0 .. maximum). The quest looks at its success first; then, when
    // `inform`, the listeners hear the new value.
    void SetValue(int value, bool inform = true);
    // Raised after the value changed, with the new value.
    engine::Event<int> changed;

private:
    Quest& quest_;
    QuestCounterDefinition definition_;
    int value_ = 0;
};

// The running instance of a quest asset: its state, counters and time. It is owned by the giver that
// offers it and listed by id with the quest machine while it exists.
class Quest : public engine::Object {
public:
    explicit Quest(QuestAsset& asset);
    ~Quest() override;

    QuestAsset& asset() const { return *asset_; }
    const std::string& id() const { return asset_->id; }
    QuestState GetState() const { return state_; }
    // Sets the state; when `inform`, a change sends the new state's messages and then raises
    // stateChanged. Active starts the time and listens for the counters' messages; any other state
    // stops listening.
    void SetState(QuestState state, bool inform = true);
    // The counter with that id, or nullptr.
    QuestCounter* GetCounter(int id) const;
    const std::vector<std::unique_ptr<QuestCounter>>& counters() const { return counters_; }
    // How often it was accepted.
    int timesAccepted = 0;
    // Set once it was abandoned (with rememberIfAbandoned).
    bool wasAbandoned = false;
    // Seconds it has been active.
    float activeTime = 0;
    // Advances the time limit of an active quest; sends the timeout messages once when it runs out
    // (the quest fails instead when it has none).
    void Tick(float deltaTime);
    // Raised after a state change, with the quest.
    engine::Event<Quest&> stateChanged;

private:
    friend class QuestCounter;
    void counterChanged();
    void listen();
    void sendAll(const std::vector<QuestMessage>& messages);
    QuestAsset* asset_;
    QuestState state_ = QuestState::WaitingToStart;
    std::vector<std::unique_ptr<QuestCounter>> counters_;
    bool timedOut_ = false;
};

}  // namespace quest
