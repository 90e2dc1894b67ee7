#pragma once
#include <array>
#include <string>
#include <vector>

#include "Script/Quest/UIQuestSlot.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "packages/quest/Quest.h"
#include "packages/quest/QuestDatabase.h"
#include "packages/quest/QuestGiver.h"

namespace game {

// The quest panel: one view per quest slot with the quest's icon, caption, reward count, progress and
// the buttons of its saved state. The player accepts a waiting quest, claims a finished one (its coins,
// then the next quest moves in) and abandons an active one (the next quest moves in).
class UIQuestList : public engine::Behaviour {
public:
    engine::Ref<quest::QuestDatabase> database;
    // The database's quests, taken when the panel is created.
    std::vector<quest::QuestAsset*> quests;
    // The confirmation asked before abandoning.
    engine::Ref<engine::SceneObject> AbandonPanel;
    // Text views copied for the heading and body texts of an offer.
    engine::Ref<engine::Text> m_headingTemplate;
    engine::Ref<engine::Text> m_bodyTemplate;
    // The slot views, by slot.
    std::array<engine::Ref<UIQuestSlot>, 3> iconList;
    // The quest index shown last, the slot filled last, and the slot waiting for the abandon answer.
    int questIndex = 0;
    int iconIndex = 0;
    int abandonIndex = 0;
    engine::Ref<quest::QuestGiver> GiverSet;
    // The quest dialogue view the panel shows in (its own object in the game); nothing reads it.
    engine::Ref<engine::SceneObject> QuestUISet;
    // An icon list view: copied once by PrepareIconList next to itself; views are added to the copy.
    engine::Ref<engine::SceneObject> currentIconListTemplate;
    // The new-quest markers, by slot.
    std::array<engine::Ref<engine::SceneObject>, 3> NewIcon;

    void UpdateQuestIcon(int slot);
    void SetQuestShow(int index);
    void AddContents(const std::vector<quest::QuestContent>* contents);
    void AddContent(const quest::QuestContent& content);
    void AddHeadingContent(const quest::QuestContent& content);
    void AddBodyContent(const quest::QuestContent& content);
    // Fills the slot view of iconIndex from an icon content.
    void AddIcon(const quest::QuestContent& content);
    // The running instance of the quest at that index, or nullptr (logged when out of range).
    quest::Quest* GetQuestWithIndex(int index) const;
    quest::QuestState GetQuestState(int index) const;
    int GetQuestProgressWithIndex(int index) const;

    // Accepts the quest of a slot.
    void AcceptQuest(int slot);
    // Pays the finished quest of a slot and moves the next quest in.
    void RewardQuest(int slot);
    // Moves the next quest of the database into a slot and accepts it.
    void NewQuest(int slot);
    void ShowAbandonPanel(int slot);
    void AbandonQuest();
    void HideAbandonPanel();
    // Unregisters a running quest and destroys it.
    virtual void DeleteQuest(quest::Quest* quest);
    void ReceiveQuest();

    // The icon list made from currentIconListTemplate, or nullptr before PrepareIconList.
    engine::SceneObject* currentIconList() const { return currentIconList_.get(); }
    // Makes currentIconList from its template when there is none: a copy under the template's parent,
    // at local position zero and scale one.
    void PrepareIconList();
    // Switches a view on and puts it under currentIconList (prepared first when missing) the same way.
    void AddInstanceToContainer(engine::SceneObject& view);

    // The caption of an icon content's text (translated where the terms have it).
    static std::string Caption(const std::string& text);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void clearTextCopies();
    std::vector<engine::Ref<engine::SceneObject>> textCopies_;
    engine::Ref<engine::SceneObject> currentIconList_;
};

}  // namespace game
