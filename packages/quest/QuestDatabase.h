#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Resources.h"
#include "packages/quest/QuestMessage.h"

namespace quest {

// The states of a quest, with the values saves and messages use.
enum class QuestState { WaitingToStart = 0, Active = 1, Successful = 2, Failed = 3, Abandoned = 4, Disabled = 5 };

// One piece of a quest's offer: a heading, a body text, or an icon with a count (the coins a claim pays).
struct QuestContent {
    enum class Kind { HeadingText, BodyText, Icon };
    Kind kind = Kind::BodyText;
    // The text as it stands now (a kill icon reads "Kill 3 Rabbit").
    std::string text;
    int count = 1;
};

// A counter of a quest: it rises by `amount` for every message of one of its pairs while the quest is
// active; the quest succeeds once every counter reaches its maximum.
struct QuestCounterDefinition {
    int id = 0;
    std::string name;
    int initialValue = 0;
    int maxValue = 1;
    struct Trigger {
        std::string message;
        std::string parameter;
        int amount = 1;
    };
    std::vector<Trigger> triggers;
};

// A quest as authored. The game changes `maxTimes` at run time (a timed-out quest may be taken once).
struct QuestAsset {
    std::string id;
    // The object name the game logs ("Quest_KillRabbits").
    std::string name;
    std::string title;
    // Resource path of the icon sprite (may be empty).
    std::string icon;
    std::vector<QuestContent> offer;
    std::vector<QuestCounterDefinition> counters;
    // How often it can be accepted; 0: without limit.
    int maxTimes = 0;
    bool isAbandonable = true;
    // An abandoned quest stays registered as abandoned instead of being deleted.
    bool rememberIfAbandoned = false;
    // Seconds an active quest has before its timeout messages are sent; 0: no limit.
    float timeLimit = 0;
    // Messages sent when the quest becomes active, when it succeeds, and when its time runs out.
    std::vector<QuestMessage> onActive;
    std::vector<QuestMessage> onSuccess;
    std::vector<QuestMessage> onTimeout;
};

// The ordered list of the game's quests; a quest's index in it names the quest in saves.
//   { "type": "QuestDatabase", "quests": [ { "id": "Kill 3 Rabbit", "title": "Kill 3 Rabbit",
//       "offer": [ { "kind": "Icon", "text": "Kill 3 Rabbit", "count": 100 } ],
//       "counters": [ { "id": 0, "max": 3, "triggers": [ { "message": "Kill", "parameter": "Rabbit" } ] } ],
//       "onSuccess": [ { "message": "Reward", "parameter": "Exp", "value": 40 } ] } ] }
class QuestDatabase : public engine::DataAsset {
public:
    std::vector<QuestAsset> questAssets;

    void FromJson(const nlohmann::json& json) override;
    // The quest with that id, or nullptr.
    QuestAsset* Find(std::string_view id);
};

// Makes "QuestDatabase" assets loadable; call once before loading content.
void RegisterAssetTypes();

}  // namespace quest
