#include <gtest/gtest.h>

#include <climits>

#include "Script/Analytics/AnalyticsManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Quest/QuestWorld.h"
#include "Script/Quest/UIQuestList.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Canvas.h"
#include "packages/analytics/Sdk.h"

using game::PlayerPrefsKey;
using game::PlayerPrefsQuest;
using quest::QuestState;

namespace {

// The panel with three slot views and a heading template, over the saver's quests.
class QuestPanel : public quest_test::QuestWorld {
protected:
    // The quests are opened before the panel is built, so its first opening already finds three
    // active slot quests.
    void SetUp() override {
        QuestWorld::SetUp();
        StartAnalytics();
        Open();
        auto& canvas = engine::SceneObject::Create("Canvas");
        canvas.AddComponent<engine::Canvas>();
        panelObj = &engine::SceneObject::Create("QuestPanel", &canvas);
        // Stays off until the database, the giver, the slot views and the heading template are
        // set; otherwise the panel would open with empty fields.
        panelObj->SetActive(false);
        panel = &panelObj->AddComponent<game::UIQuestList>();
        panel->database = database.get();
        panel->GiverSet = giver;
        // Views and new marks are indexed by slot, not by quest, so they stay in place when
        // another quest moves in.
        for (int s = 0; s < 3; ++s) {
            auto& row = engine::SceneObject::Create("Slot" + std::to_string(s), panelObj);
            auto& view = row.AddComponent<game::UIQuestSlot>();
            view.countText = engine::SceneObject::Create("Count", &row).AddComponent<engine::Text>();
            view.captionText = engine::SceneObject::Create("Caption", &row).AddComponent<engine::Text>();
            view.progressSlider = engine::SceneObject::Create("Progress", &row).AddComponent<engine::Slider>();
            view.skipButton = engine::SceneObject::Create("Skip", &row).AddComponent<engine::Button>();
            view.ongoingMark = engine::SceneObject::Create("Ongoing", &row);
            view.claimButton = engine::SceneObject::Create("Claim", &row).AddComponent<engine::Button>();
            view.acceptButton = engine::SceneObject::Create("Accept", &row).AddComponent<engine::Button>();
            panel->iconList[static_cast<std::size_t>(s)] = view;
            panel->NewIcon[static_cast<std::size_t>(s)] = engine::SceneObject::Create("New", &row);
        }
        engine::Templates::Register("Test/QuestHeading", [](engine::SceneObject& root) { root.AddComponent<engine::Text>(); });
        auto& heading = engine::Instantiate(*engine::Templates::Find("Test/QuestHeading"), panelObj);
        // The template copy stays hidden. That also keeps it out of the count of active headings
        // in the test of repeated openings.
        heading.SetActive(false);
        panel->m_headingTemplate = heading.GetComponent<engine::Text>();
        panel->AbandonPanel = engine::SceneObject::Create("AbandonPanel", panelObj);
        panelObj->SetActive(true);
        // Drops the events sent while starting up, so that tests see only their own.
        sent.clear();
    }
    game::UIQuestSlot& slot(int s) { return *panel->iconList[static_cast<std::size_t>(s)]; }
    // Which of skip, ongoing, claim and accept a slot shows.
    std::string buttons(int s) {
        // A space follows each name, so comparing with "skip " also proves that the other three
        // are hidden. activeSelf looks at the object's own switch, whatever its parents are set
        // to.
        std::string out;
        if (slot(s).skipButton->sceneObject().activeSelf()) out += "skip ";
        if (slot(s).ongoingMark->activeSelf()) out += "ongoing ";
        if (slot(s).claimButton->sceneObject().activeSelf()) out += "claim ";
        if (slot(s).acceptButton->sceneObject().activeSelf()) out += "accept ";
        return out;
    }
    // Closing and opening makes the slots draw again after a test has changed the quests or the
    // prefs.
    void reopenPanel() {
        panelObj->SetActive(false);
        panelObj->SetActive(true);
    }
    // Three kills also finish "Kill 2 Rabbit" in slot 1 on the way, so two quest points come out
    // of it.
    void finishQuest0() {
        for (int i = 0; i < 3; ++i) kill("Rabbit");
    }
    engine::SceneObject* panelObj = nullptr;
    game::UIQuestList* panel = nullptr;
};

TEST_F(QuestPanel, each_slot_shows_its_quest_with_the_buttons_of_its_saved_state) {
    EXPECT_EQ(buttons(0), "skip ");
    EXPECT_EQ(slot(0).countText->text, "5");  // the last icon content of the offer fills the view
    EXPECT_EQ(slot(1).countText->text, "1");
    // A count of 1 is written to the text, but its object is hidden.
    EXPECT_FALSE(slot(1).countText->sceneObject().activeSelf());
    EXPECT_EQ(slot(0).captionText->text, "3");  // without terms only the count is left of "Kill 3 Rabbit"
    EXPECT_EQ(slot(2).captionText->text, "Reach the lake");

    kill("Rabbit");
    reopenPanel();
    EXPECT_EQ(slot(0).progressSlider->maxValue(), 3);
    EXPECT_EQ(slot(0).progressSlider->value(), 1);
    // The second kill fills quest 1, so slot 1 offers the claim and no longer the skip.
    kill("Rabbit");
    reopenPanel();
    EXPECT_EQ(buttons(1), "claim ");

    // Stages two more states by hand. Quest 4 runs but may not be abandoned, so slot 2 shows the
    // ongoing mark in place of skip; quest 3 is saved as waiting with code 0, so slot 0 shows
    // accept.
    PlayerPrefsQuest::currentQuestListIndex[2] = 4;
    giver->AcceptQuest("Kill 1 Wolf");
    rt().prefs().SetInt("Game_Quest_4", 1);
    PlayerPrefsQuest::currentQuestListIndex[0] = 3;
    rt().prefs().SetInt("Game_Quest_3", 0);
    giver->StartDialogue();
    reopenPanel();
    EXPECT_EQ(buttons(2), "ongoing ");
    EXPECT_EQ(buttons(0), "accept ");
}

TEST_F(QuestPanel, the_offer_texts_are_rebuilt_on_each_opening_instead_of_piling_up) {
    // Counts active children with the text of the offer's heading; old ones left behind would
    // raise the number at the second opening.
    auto headings = [&] {
        int n = 0;
        for (auto& c : panelObj->children())
            if (c->activeSelf() && c->GetComponent<engine::Text>() && c->GetComponent<engine::Text>()->text == "Hunt") ++n;
        return n;
    };
    // A frame goes by first, so that headings whose removal is put off to the end of the frame are
    // not counted.
    Step();
    EXPECT_EQ(headings(), 1);
    reopenPanel();
    Step();
    EXPECT_EQ(headings(), 1);
}

// Two icon contents of 100 and 5 pay 150 and 8 coins (7.5 to the even 8), one resource event each,
// then one design event; the badge count falls by one and never below none; the next quest moves in.
TEST_F(QuestPanel, claiming_pays_each_icon_count_moves_the_next_quest_in_and_lowers_the_badge) {
    finishQuest0();
    ASSERT_EQ(PlayerPrefsKey::QuestPoint(), 2);
    // Two quests are finished, but the badge is lowered to 1 so that the first claim brings it to
    // 0 and the second one meets the lower limit.
    PlayerPrefsKey::SetQuestPoint(1);
    const int before = PlayerPrefsKey::GetGameCoins();
    sent.clear();
    panel->RewardQuest(0);
    // The sum does not tell where the rounding happens, as 157.5 to the even number is 158 too.
    // The two event amounts below show that each icon is rounded by itself.
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins() - before, 158);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].value("amount", 0.0), 150);
    EXPECT_EQ(sent[1].value("amount", 0.0), 8);
    EXPECT_EQ(sent[2].value("event", std::string()), "Quest:Complate:0");
    EXPECT_EQ(PlayerPrefsKey::QuestPoint(), 0);
    // The cursor goes from 2 to 3 and quest 3 takes the claimed slot, so the saved list becomes
    // "3;1;2". The new quest is accepted right away, with no press of the accept button.
    EXPECT_EQ(PlayerPrefsQuest::currentQuestListIndex[0], 3);
    EXPECT_EQ(PlayerPrefsQuest::CurrentQuestIndex(), 3);
    EXPECT_EQ(rt().prefs().GetString("Game_Quest_Active"), "3;1;2");
    EXPECT_EQ(PlayerPrefsKey::QuestNew(), 1);
    EXPECT_EQ(prefInt("Game_Quest_3"), 1);
    EXPECT_EQ(quest::QuestMachine::GetQuestState("Unlock New Scene"), QuestState::Active);
    EXPECT_TRUE(panel->NewIcon[0]->activeSelf());

    // Claiming slot 1 (also finished) at a badge of 0 leaves 0.
    panel->RewardQuest(1);
    EXPECT_EQ(PlayerPrefsKey::QuestPoint(), 0);
    // An unfinished quest pays nothing.
    const int after = PlayerPrefsKey::GetGameCoins();
    // Quest 2 has not reached the lake yet, so the claim neither pays nor moves the next quest in.
    panel->RewardQuest(2);
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), after);
    EXPECT_EQ(PlayerPrefsQuest::currentQuestListIndex[2], 2);

    // Closing the panel takes down the new mark that the claim put up.
    panelObj->SetActive(false);
    EXPECT_FALSE(panel->NewIcon[0]->activeSelf());
}

// With six quests and the cursor on the last, the next quest is the first again; it comes back with
// no progress although its old counter was saved full.
TEST_F(QuestPanel, the_cursor_wraps_to_the_first_quest_which_starts_from_nothing) {
    finishQuest0();
    // Index 5 is the last of the six, so one step further gives 0. Slot 0 still holds quest 0 at
    // that moment, and the saved list therefore names it twice: "0;0;2".
    PlayerPrefsQuest::SetCurrentQuestIndex(5);
    panel->RewardQuest(1);
    EXPECT_EQ(PlayerPrefsQuest::CurrentQuestIndex(), 0);
    EXPECT_EQ(PlayerPrefsQuest::currentQuestListIndex[1], 0);
    EXPECT_EQ(rt().prefs().GetString("Game_Quest_Active"), "0;0;2");
    EXPECT_EQ(prefInt("Game_Quest_Progress_0"), 0);
    EXPECT_EQ(prefInt("Game_Quest_0"), 1);
    EXPECT_EQ(counter(0)->currentValue(), 0);
    // The restarted quest really runs: one kill takes it from 0 to 1, and only once although two
    // slots hold it.
    kill("Rabbit");
    EXPECT_EQ(prefInt("Game_Quest_Progress_0"), 1);
}

// A saved cursor past the quest list (2147483647 would overflow the step) is named in an error and
// starts again from its default.
TEST_F(QuestPanel, a_saved_cursor_past_the_quests_starts_from_its_default) {
    finishQuest0();
    PlayerPrefsQuest::SetCurrentQuestIndex(INT_MAX);
    panel->RewardQuest(1);
    EXPECT_TRUE(LoggedContaining("UIQuestList: saved \"CurrentQuestIndex\" is 2147483647, past the"));
    EXPECT_EQ(PlayerPrefsQuest::CurrentQuestIndex(), PlayerPrefsQuest::DefaultCurrentQuestIndex + 1);
}

TEST_F(QuestPanel, abandoning_deletes_or_marks_the_quest_tells_the_package_and_moves_the_next_in) {
    std::vector<std::string> abandoned;
    quest::MessageSystem::AddListener(this, "Quest Abandoned", "", [&](const quest::MessageArgs& m) { abandoned.push_back(m.parameter); });
    // ShowAbandonPanel notes the slot, and AbandonQuest, which takes no argument, works on it. The
    // two calls belong together in this order.
    panel->ShowAbandonPanel(2);
    EXPECT_TRUE(panel->AbandonPanel->activeSelf());
    panel->AbandonQuest();
    EXPECT_FALSE(panel->AbandonPanel->activeSelf());
    // A quest that does not remember being abandoned is removed from the machine altogether; the
    // message carries its id as the parameter.
    EXPECT_FALSE(quest::QuestMachine::GetQuestInstance("Reach the lake"));
    EXPECT_EQ(abandoned, (std::vector<std::string>{"Reach the lake"}));
    EXPECT_EQ(PlayerPrefsQuest::currentQuestListIndex[2], 3);

    // A quest that remembers being abandoned stays, abandoned.
    PlayerPrefsQuest::SetCurrentQuestIndex(4);
    panel->ShowAbandonPanel(2);
    panel->AbandonQuest();  // "Unlock New Scene" goes; "Kill 1 Wolf" comes in
    EXPECT_EQ(PlayerPrefsQuest::currentQuestListIndex[2], 5);
    panel->ShowAbandonPanel(2);
    panel->AbandonQuest();
    EXPECT_EQ(quest::QuestMachine::GetQuestState("Kill 1 Bear"), QuestState::Abandoned);
    EXPECT_TRUE(quest::QuestMachine::GetQuestInstance("Kill 1 Bear")->wasAbandoned);

    // One that may not be abandoned stays where it is.
    PlayerPrefsQuest::currentQuestListIndex[1] = 4;
    giver->AcceptQuest("Kill 1 Wolf");
    abandoned.clear();
    panel->ShowAbandonPanel(1);
    panel->AbandonQuest();
    EXPECT_TRUE(abandoned.empty());
    EXPECT_EQ(PlayerPrefsQuest::currentQuestListIndex[1], 4);
    // The listener refers to the local list, so it is removed before the test returns.
    quest::MessageSystem::RemoveAllListeners(this);
}

// The icon list is made once from its template next to it; views added go under it at its origin.
TEST_F(QuestPanel, views_are_added_to_one_icon_list_made_from_its_template) {
    EXPECT_EQ(panel->currentIconList(), nullptr);
    panel->PrepareIconList();
    EXPECT_EQ(panel->currentIconList(), nullptr);  // no template, no list

    engine::Templates::Register("Test/IconList", [](engine::SceneObject&) {});
    auto& templ = engine::Instantiate(*engine::Templates::Find("Test/IconList"), panelObj);
    templ.transform().setLocalPosition({5, 6, 0});
    templ.transform().setLocalScale({3, 3, 3});
    templ.SetActive(false);
    panel->currentIconListTemplate = templ;
    auto& view = engine::SceneObject::Create("View");
    view.SetActive(false);
    view.transform().setLocalScale({2, 2, 2});
    panel->AddInstanceToContainer(view);  // prepares the list first
    engine::SceneObject* list = panel->currentIconList();
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list, &templ);
    EXPECT_EQ(list->parent(), panelObj);
    EXPECT_EQ(list->transform().localPosition(), engine::Vector3::zero());
    EXPECT_EQ(list->transform().localScale(), engine::Vector3::one());
    EXPECT_EQ(view.parent(), list);
    EXPECT_TRUE(view.activeSelf());
    EXPECT_EQ(view.transform().localScale(), engine::Vector3::one());
    panel->PrepareIconList();
    EXPECT_EQ(panel->currentIconList(), list);
}

TEST_F(QuestPanel, accepting_an_unlock_quest_counts_an_unlock_made_before) {
    PlayerPrefsQuest::currentQuestListIndex[2] = 3;
    // With 1 in UnlockMapNum the accepted quest starts at 0 and stays active. With 3 it starts at
    // its full count of 1, so accepting it finishes it at once, with code 2 and a quest point.
    rt().prefs().SetInt("UnlockMapNum", 1);
    panel->AcceptQuest(2);
    EXPECT_EQ(counter(3)->currentValue(), 0);
    EXPECT_EQ(prefInt("Game_Quest_3"), 1);

    rt().prefs().SetInt("UnlockMapNum", 3);
    panel->AcceptQuest(2);
    EXPECT_EQ(counter(3)->currentValue(), 1);
    EXPECT_EQ(prefInt("Game_Quest_3"), 2);
    EXPECT_EQ(PlayerPrefsKey::QuestPoint(), 1);
}

// Caption is static and works on the text alone, so the engine fixture is enough and no panel is
// built.
class QuestCaption : public testing_support::EngineFixture {};

TEST_F(QuestCaption, captions_follow_the_text_of_the_icon_content) {
    // Without terms the translated parts are empty; the count and the plain text remain.
    EXPECT_EQ(game::UIQuestList::Caption("Kill 3 Rabbit"), "3");
    // A target of two words is dropped just like a single one. In the attribute text below, the
    // number does not remain either.
    EXPECT_EQ(game::UIQuestList::Caption("Catch 2 Big Fish"), "2");
    EXPECT_EQ(game::UIQuestList::Caption("Upgrade attributes 12"), "");
    EXPECT_EQ(game::UIQuestList::Caption("Reach the lake"), "Reach the lake");
}

}  // namespace
