#pragma once

namespace engine {
class SceneObject;
}

namespace content {

// Registers the quest templates: the quest panel "UI/QuestPanel", its offer text views
// "UI/QuestHeading" and "UI/QuestBody", and the den marker "Quest/DenMarker" that a quest places.
void RegisterQuestTemplates();
// Adds the quests: the giver, the saver and the rewards over the quest database, the quest panel on
// `canvas`, closed (the game scene's HUD opens it from its mission button, the start menu's quest tab
// shows it open), and the lake's quest trigger at `lake` (when given).
void AddQuestSystem(engine::SceneObject& canvas, const engine::SceneObject* lake);

}  // namespace content
