/*
 * Runs one quest from its asset. While the quest is active, messages raise its counters through
 * the handlers set up in listen; a changed counter calls counterChanged, which makes the quest
 * successful once every counter is full. Tick handles the other ending, the time limit. Each
 * change of state drops the old listeners first, and only Active registers new ones.
 */
#include "packages/quest/Quest.h"

#include <algorithm>

#include "packages/quest/MessageSystem.h"
#include "packages/quest/QuestMachine.h"

namespace quest {

QuestCounter::QuestCounter(Quest& quest, const QuestCounterDefinition& definition)
    : quest_(quest), definition_(definition), value_(std::clamp(definition.initialValue, 0, definition.maxValue)) {}

void QuestCounter::SetValue(int value, bool inform) {
    const int clamped = std::clamp(value, 0, definition_.maxValue);
    // The comparison uses the clamped value: with a maximum of 3 and a counter at 3, setting 5
    // changes nothing and raises no event.
    if (clamped == value_) return;
    value_ = clamped;
    // The quest is marked successful before anyone hears of the value, so that whoever reacts to the
    // rise (the game's progress save, a claim button) already finds it complete.
    quest_.counterChanged();
    if (inform) changed.Invoke(value_);
}

Quest::Quest(QuestAsset& asset) : engine::Object(asset.name.empty() ? asset.id : asset.name), asset_(&asset) {
    for (const auto& def : asset.counters) counters_.push_back(std::make_unique<QuestCounter>(*this, def));
    QuestMachine::RegisterInstance(*this);
}

Quest::~Quest() {
    // The handlers hold plain pointers to the counters, so they must go before the counters are
    // destroyed.
    MessageSystem::RemoveAllListeners(this);
    QuestMachine::UnregisterInstance(*this);
}

QuestCounter* Quest::GetCounter(int id) const {
    for (auto& c : counters_)
        if (c->id() == id) return c.get();
    return nullptr;
}

void Quest::SetState(QuestState state, bool inform) {
    if (state == state_) return;
    state_ = state;
    MessageSystem::RemoveAllListeners(this);
    if (state == QuestState::Active) {
        activeTime = 0;
        timedOut_ = false;
        listen();
        if (inform) sendAll(asset_->onActive);
    } else if (state == QuestState::Successful && inform) {
        sendAll(asset_->onSuccess);
    }
    if (inform) stateChanged.Invoke(*this);
}

void Quest::listen() {
    for (auto& counter : counters_) {
        QuestCounter* c = counter.get();
        for (const auto& trigger : c->definition().triggers) {
            const int amount = trigger.amount;
            MessageSystem::AddListener(this, trigger.message, trigger.parameter,
                                       [c, amount](const MessageArgs&) { c->SetValue(c->currentValue() + amount); });
        }
    }
}

void Quest::counterChanged() {
    // A quest without counters does not succeed by itself; someone has to call SetState.
    if (state_ != QuestState::Active || counters_.empty()) return;
    for (auto& c : counters_)
        if (c->currentValue() < c->maxValue()) return;
    SetState(QuestState::Successful);
}

void Quest::Tick(float deltaTime) {
    if (state_ != QuestState::Active || asset_->timeLimit <= 0 || timedOut_) return;
    activeTime += deltaTime;
    if (activeTime < asset_->timeLimit) return;
    // Set before anything is sent, because the messages may leave the quest active and the next
    // Tick would otherwise send them again.
    timedOut_ = true;
    if (asset_->onTimeout.empty()) SetState(QuestState::Failed);
    else sendAll(asset_->onTimeout);
}

void Quest::sendAll(const std::vector<QuestMessage>& messages) {
    // A message may change this quest (abandon it); the list itself belongs to the asset and stays.
    for (const QuestMessage& m : messages) MessageSystem::SendMessage(this, m);
}

}  // namespace quest
