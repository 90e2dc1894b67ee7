#pragma once

namespace engine {
class SceneObject;
}

namespace content {

// Registers the quest templates: the quest panel "UI/QuestPanel", its offer text views
// "UI/QuestHeading" and "UI/QuestBody", and the den marker "Quest/DenMarker" that a quest places.
void RegisterQuestTemplates();
// Adds the quests: the giver, the saver and the rewards over the quest database, the quest panel on
// `canvas` (with its own open button "QuestButton" when `withOpenButton`; the game scene's HUD opens it
// from its mission button instead), and the lake's quest trigger at `lake` (when given).
void AddQuestSystem(engine::SceneObject& canvas, const engine::SceneObject* lake, bool withOpenButton);

}  // namespace content
