/*
 * Turns quest messages into game effects: coins, experience, spawned creatures and objects, and a
 * quest closed to repeats. Enabling the component registers one callback for six message and
 * parameter pairs, and OnMessage sends each call on to a handler by its parameter. The handlers
 * share no state; each reads the first number or text of the message and works through the scene's
 * singletons or the quest machine. Most of those singletons may be absent, and then that part of
 * the effect is skipped.
 */
#include "Script/Quest/QuestInventory.h"

#include <charconv>

#include "Script/AI/SpawnManager.h"
#include "Script/Analytics/AnalyticsManager.h"
#include "Script/Items/ItemDropSystem.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Player.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Resources.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"
#include "packages/quest/QuestMachine.h"

namespace game {
namespace {
// A message without text gives the word "null", which the handlers then treat like any other id,
// name or path.
std::string textOrNull(const quest::MessageArgs& args) {
    const std::string* text = args.FirstText();
    return text ? *text : std::string("null");
}
}  // namespace

void QuestInventory::OnEnable() {
    QuestSaver::OnEnable();
    ListenForMessages();
}

void QuestInventory::OnDisable() {
    QuestSaver::OnDisable();
    quest::MessageSystem::RemoveAllListeners(this);
}

void QuestInventory::OnDestroy() { quest::MessageSystem::RemoveAllListeners(this); }

void QuestInventory::ListenForMessages() {
    // Clearing first lets this be called again without a pair being registered twice, which would
    // pay a reward twice.
    quest::MessageSystem::RemoveAllListeners(this);
    static const std::pair<const char*, const char*> pairs[] = {{"Reward", "Coin"},  {"Reward", "Exp"},
                                                                {"Reset", "MaxTime"}, {"Spawn", "Enemy"},
                                                                {"Spawn", "Items"},  {"MissionUI", "MissionUI"}};
    // The callback holds a Ref and tests it on each call, so one that outlives the component does
    // nothing.
    engine::Ref<QuestInventory> self(this);
    for (auto [message, parameter] : pairs)
        quest::MessageSystem::AddListener(this, message, parameter, [self](const quest::MessageArgs& args) {
            if (self) self->OnMessage(args);
        });
}

void QuestInventory::OnMessage(const quest::MessageArgs& args) {
    const std::string& p = args.parameter;
    // The parameter alone picks the handler, which works because the six registered parameters all
    // differ; a new pair that reuses one would need the message name compared too.
    if (p == "Coin") coin(args);
    else if (p == "Exp") exp(args);
    else if (p == "MaxTime") maxTime(args);
    else if (p == "Enemy") enemy(args);
    else if (p == "Items") items(args);
    else if (p == "MissionUI") missionUI(args);
}

void QuestInventory::coin(const quest::MessageArgs& args) {
    const int* amount = args.FirstInt();
    // A reward of 3 makes 4.5 and pays 4, while 5 makes 7.5 and pays 8. A message without a number
    // pays 0.
    const int paid = engine::RoundHalfEven(static_cast<float>(amount ? *amount : 0) * 1.5f);
    PlayerPrefsKey::AddGameCoins(paid);
    if (AnalyticsManager::Instance)
        AnalyticsManager::Instance->TrackEventResource(analytics::ResourceFlowType::Source, "Gold",
                                                       static_cast<float>(paid), "Reward", "QuestReward");
}

void QuestInventory::exp(const quest::MessageArgs& args) {
    const int* value = args.FirstInt();
    // Experience keeps its fraction, unlike coins: 5 gives 7.5.
    const float given = static_cast<float>(value ? *value : 0) * 1.5f;
    // A reward can arrive in a scene without the player's animal or the spawner: that part is skipped.
    if (Player::Instance) Player::Instance->AddLevelExp(given);
    else engine::Log::Warning("QuestInventory: no player's animal for the experience reward");
    if (SpawnManager::Instance) SpawnManager::Instance->SpawnXPUIEffect(given);
    if (ItemDropSystem::Instance)
        ItemDropSystem::Instance->ProcessQuestReward(Player::player ? Player::player->transform().position()
                                                                    : engine::Vector3{});
}

void QuestInventory::maxTime(const quest::MessageArgs& args) {
    const std::string id = textOrNull(args);
    quest::QuestAsset* asset = quest::QuestMachine::GetQuestAsset(id);
    if (!asset) return;
    // The limit goes on the quest's asset and is set before the state changes, so code that reacts
    // to the change already finds it.
    asset->maxTimes = 1;
    quest::QuestMachine::SetQuestState(id, quest::QuestState::Abandoned);
}

void QuestInventory::enemy(const quest::MessageArgs& args) {
    const std::string value = textOrNull(args);
    // The first underscore divides the text: "Wolf_3" asks for three of "Wolf", but "Wolf_Grey_3"
    // leaves "Grey_3" as the count and is refused. A count of 0 is accepted.
    const auto at = value.find('_');
    const std::string name = value.substr(0, at);
    int count = 0;
    const std::string countText = at == std::string::npos ? std::string() : value.substr(at + 1);
    auto [end, ec] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
    if (countText.empty() || ec != std::errc() || end != countText.data() + countText.size() || count < 0) {
        engine::Log::Error("QuestInventory: \"Spawn\"/\"Enemy\" needs a name, \"_\" and a count, not \"" + value + "\"");
        return;
    }
    if (SpawnManager::Instance) SpawnManager::Instance->QuestSpawner(name, count);
    else engine::Log::Warning("QuestInventory: no spawner for the quest's creatures \"" + value + "\"");
}

void QuestInventory::items(const quest::MessageArgs& args) {
    const std::string value = textOrNull(args);
    // Only the text before the first underscore is the path, so a path cannot contain one; without
    // an underscore the whole text is used.
    const std::string path = value.substr(0, value.find('_'));
    // The path comes from the game's own quest data; only object templates are placed.
    const engine::SceneObject* prefab = engine::Resources::Load<engine::SceneObject>(path);
    if (!prefab) {
        engine::Log::Error("QuestInventory: no object template at \"" + path + "\" for \"Spawn\"/\"Items\"");
        return;
    }
    engine::SceneObject* copy = engine::Instantiate(*prefab);
    if (!copy) return;
    engine::Vector3 p;
    engine::Vector3 f = engine::Vector3::forward();
    if (Player::player) {
        p = Player::player->transform().position();
        f = Player::player->transform().forward();
    }
    const engine::Vector3 ahead = p + f * 10.0f;
    // The lake's surface is a trigger volume: it counts as ground here.
    auto hit = engine::Physics::Raycast(ahead + engine::Vector3{0, 10, 0}, engine::Vector3{0, -1, 0}, 50,
                                        engine::LayerMask::GetMask({"WalkLayer", "Water"}),
                                        engine::QueryTriggerInteraction::Collide);
    // The ray starts 10 above the point ahead and runs 50 down. With that point at height 5 it
    // covers 15 to -35, and ground at 3 puts the object at 5. Without a hit the object stays at
    // the point ahead.
    copy->transform().setPosition(hit ? hit->point + engine::Vector3{0, 2, 0} : ahead);
}

void QuestInventory::missionUI(const quest::MessageArgs& args) {
    engine::Log::Info("-----------Quest------MissionUI------------");
    const std::string text = textOrNull(args);
    // A message without text still logs "data1 = null"; only a text that is present but empty is
    // left out.
    if (!text.empty()) engine::Log::Info("data1 = " + text);
}

}  // namespace game
