/*
 * Reads quest assets from JSON and looks them up by id. FromJson passes each entry of "quests" to
 * questOf, which fills in defaults for what is absent, and collects the results in a separate list
 * that replaces the current one only at the end.
 */
#include "packages/quest/QuestDatabase.h"

#include <nlohmann/json.hpp>

#include "engine/util/JsonFields.h"

namespace quest {
namespace {

std::vector<QuestMessage> messagesOf(const engine::JsonFields& fields, std::string_view key) {
    std::vector<QuestMessage> out;
    for (const engine::JsonFields& m : fields.Objects(key)) out.push_back(QuestMessage::FromJson(m));
    return out;
}

QuestAsset questOf(const engine::JsonFields& f) {
    QuestAsset q;
    q.id = f.RequiredString("id");
    // The name and title fall back to the id, so the id has to be read before them.
    q.name = f.String("name", q.id);
    q.title = f.String("title", q.id);
    q.icon = f.String("icon");
    q.maxTimes = f.Int("maxTimes", 0, 0);
    q.isAbandonable = f.Bool("isAbandonable", true);
    q.rememberIfAbandoned = f.Bool("rememberIfAbandoned", false);
    q.timeLimit = f.Float("timeLimit", 0, 0);
    for (const engine::JsonFields& c : f.Objects("offer")) {
        QuestContent content;
        content.kind = c.Enum("kind", QuestContent::Kind::BodyText,
                              {{"Heading", QuestContent::Kind::HeadingText},
                               {"Body", QuestContent::Kind::BodyText},
                               {"Icon", QuestContent::Kind::Icon}});
        content.text = c.String("text");
        content.count = c.Int("count", 1, 0);
        q.offer.push_back(std::move(content));
    }
    for (const engine::JsonFields& c : f.Objects("counters")) {
        QuestCounterDefinition d;
        d.id = c.Int("id", 0, 0);
        d.name = c.String("name");
        d.maxValue = c.Int("max", 1, 1);
        // The upper bound is this counter's own maximum, which must therefore be read first: with
        // "max" 3 the range is 0 to 3.
        d.initialValue = c.Int("initial", 0, 0, d.maxValue);
        // A trigger without a "parameter" gets an empty one, which makes it count the message with
        // every parameter.
        for (const engine::JsonFields& t : c.Objects("triggers"))
            d.triggers.push_back({t.RequiredString("message"), t.String("parameter"), t.Int("amount", 1, 1)});
        q.counters.push_back(std::move(d));
    }
    q.onActive = messagesOf(f, "onActive");
    q.onSuccess = messagesOf(f, "onSuccess");
    q.onTimeout = messagesOf(f, "onTimeout");
    return q;
}

}  // namespace

void QuestDatabase::FromJson(const nlohmann::json& json) {
    engine::JsonFields fields(json);
    std::vector<QuestAsset> quests;
    for (const engine::JsonFields& q : fields.Objects("quests")) {
        QuestAsset asset = questOf(q);
        for (const QuestAsset& other : quests)
            if (other.id == asset.id) q.Fail("id", "\"" + asset.id + "\" is used by an earlier quest");
        quests.push_back(std::move(asset));
    }
    // This frees the old assets. Each Quest keeps a pointer to its asset, as does whoever called
    // Find, so don't load again while such pointers are in use.
    questAssets = std::move(quests);
}

QuestAsset* QuestDatabase::Find(std::string_view id) {
    for (auto& q : questAssets)
        if (q.id == id) return &q;
    return nullptr;
}

void RegisterAssetTypes() { engine::Resources::RegisterType<QuestDatabase>("QuestDatabase"); }

}  // namespace quest
