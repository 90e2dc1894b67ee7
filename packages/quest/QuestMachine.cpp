/*
 * Delivers quest messages to listeners and keeps the lists of quest instances, databases and
 * savers, all in one PackageState held by the current runtime. Adding or registering makes that
 * state on demand; look-ups, removals and sends use what exists and give empty results without it.
 * The shorter send functions end in the SendMessage that takes a target and values, which calls
 * the matching listeners one after another in the order they were added. Instances are raw
 * pointers, so each must be unregistered before it is destroyed; databases and savers are held by
 * Ref and tested before use.
 */
#include "packages/quest/QuestMachine.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/util/Log.h"
#include "packages/quest/MessageSystem.h"
#include "packages/quest/QuestDatabase.h"
#include "packages/quest/QuestSaver.h"

namespace quest {
namespace {

// Held by shared_ptr, so a delivery's snapshot keeps the handler alive even when its owner is
// removed while it runs.
struct Listener {
    const void* owner;
    std::string message;
    std::string parameter;
    MessageSystem::Handler handler;
    bool removed = false;
};

// What the package keeps for one runtime.
struct PackageState {
    std::vector<std::shared_ptr<Listener>> listeners;
    std::vector<Quest*> instances;
    std::vector<engine::Ref<QuestDatabase>> databases;
    std::vector<engine::Ref<QuestSaver>> savers;
};

// Made on first use; look-ups and removals never make it (they may run while the runtime ends).
PackageState* State(bool make = false) {
    engine::Runtime* rt = engine::Runtime::TryCurrent();
    if (!rt) return nullptr;
    return make ? &rt->Service<PackageState>() : rt->FindService<PackageState>();
}

}  // namespace

// Messages.

void MessageSystem::AddListener(const void* owner, std::string message, std::string parameter, Handler handler) {
    if (auto* s = State(true))
        s->listeners.push_back(std::make_shared<Listener>(
            Listener{owner, std::move(message), std::move(parameter), std::move(handler)}));
}

void MessageSystem::RemoveAllListeners(const void* owner) {
    auto* s = State();
    if (!s) return;
    // Marked before erasing: a running SendMessage holds its own list of the same entries, and the
    // mark is all it sees of the removal.
    for (auto& l : s->listeners)
        if (l->owner == owner) l->removed = true;
    std::erase_if(s->listeners, [](auto& l) { return l->removed; });
}

int MessageSystem::ListenerCount(const void* owner) {
    auto* s = State();
    if (!s) return 0;
    return static_cast<int>(std::count_if(s->listeners.begin(), s->listeners.end(),
                                          [owner](auto& l) { return l->owner == owner && !l->removed; }));
}

void MessageSystem::SendMessage(engine::Object* sender, engine::Object* target, std::string message,
                                std::string parameter, std::vector<MessageValue> values) {
    auto* s = State();
    if (!s) return;
    // The strings are moved into args, so the matching below must read args and not the
    // parameters.
    MessageArgs args{sender, target, std::move(message), std::move(parameter), std::move(values)};
    // A snapshot: listeners added while delivering hear the next message; removed ones hear no more.
    auto snapshot = s->listeners;
    for (auto& l : snapshot) {
        if (l->removed || l->message != args.message) continue;
        // An empty listener parameter hears all parameters of its message; a listener for "Reward"
        // with "Coin" does not hear "Reward" with "Gem".
        if (!l->parameter.empty() && l->parameter != args.parameter) continue;
        try {
            l->handler(args);
        } catch (const std::exception& e) {
            // One failing listener must not keep the message from the others.
            engine::Log::Error("MessageSystem: a listener of \"" + args.message + "\"/\"" + args.parameter +
                               "\" failed: " + e.what());
        }
    }
}

void MessageSystem::SendMessage(engine::Object* sender, const QuestMessage& m) {
    std::vector<MessageValue> values;
    // A message without a value sends an empty list, so handlers can take values.empty() to mean
    // that nothing was carried.
    if (!std::holds_alternative<std::monostate>(m.value)) values.push_back(m.value);
    SendMessage(sender, nullptr, m.message, m.parameter, std::move(values));
}

void MessageSystem::SendQuestAbandoned(engine::Object* sender, const std::string& questId) {
    SendMessage(sender, nullptr, std::string(QuestAbandonedMessage), questId);
}

// Quests.

Quest* QuestMachine::GetQuestInstance(std::string_view id) {
    auto* s = State();
    if (!s) return nullptr;
    // If two instances share an id, the one registered first is found.
    for (Quest* q : s->instances)
        if (q->id() == id) return q;
    return nullptr;
}

QuestState QuestMachine::GetQuestState(std::string_view id) {
    Quest* q = GetQuestInstance(id);
    return q ? q->GetState() : QuestState::WaitingToStart;
}

bool QuestMachine::SetQuestState(std::string_view id, QuestState state) {
    Quest* q = GetQuestInstance(id);
    if (!q) return false;
    q->SetState(state);
    return true;
}

QuestAsset* QuestMachine::GetQuestAsset(std::string_view id) {
    auto* s = State();
    if (!s) return nullptr;
    // Databases are asked in the order they came into use, so the earliest one wins when several
    // hold the same id.
    for (auto& db : s->databases)
        if (db)
            if (QuestAsset* a = db->Find(id)) return a;
    return nullptr;
}

std::vector<Quest*> QuestMachine::Instances() {
    auto* s = State();
    // A copy, so a caller can go through it while quests register or unregister. It does not keep
    // the quests alive.
    return s ? s->instances : std::vector<Quest*>{};
}

void QuestMachine::RegisterInstance(Quest& quest) {
    if (auto* s = State(true)) s->instances.push_back(&quest);
}

void QuestMachine::UnregisterInstance(Quest& quest) {
    if (auto* s = State()) std::erase(s->instances, &quest);
}

void QuestMachine::UseDatabase(QuestDatabase& database) {
    auto* s = State(true);
    if (!s) return;
    std::erase_if(s->databases, [](auto& d) { return !d; });
    // A database already listed keeps its place, and with it its precedence in GetQuestAsset.
    for (auto& d : s->databases)
        if (d.get() == &database) return;
    s->databases.emplace_back(database);
}

void QuestMachine::RegisterSaver(QuestSaver& saver) {
    auto* s = State(true);
    if (!s) return;
    // Taking the saver out before adding it keeps it listed once; a saver that registers again
    // moves to the end. Dead references go in the same pass.
    std::erase_if(s->savers, [&](auto& r) { return !r || r.get() == &saver; });
    s->savers.emplace_back(saver);
}

void QuestMachine::UnregisterSaver(QuestSaver& saver) {
    if (auto* s = State()) std::erase_if(s->savers, [&](auto& r) { return !r || r.get() == &saver; });
}

std::vector<std::pair<std::string, std::string>> QuestMachine::RecordSavers() {
    std::vector<std::pair<std::string, std::string>> out;
    auto* s = State();
    if (!s) return out;
    // A saver with an empty key on an object named "Chest" is recorded under "Chest". Equal keys
    // are not merged: each saver adds its own pair.
    for (auto& r : s->savers)
        if (r) out.emplace_back(r->key.empty() ? r->sceneObject().name() : r->key, r->RecordData());
    return out;
}

}  // namespace quest
