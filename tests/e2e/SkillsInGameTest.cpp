#include <gtest/gtest.h>

#include <string>

#include "Script/AI/AnimalStats.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/DamageSkill.h"
#include "engine/scene/ObjectTemplate.h"
#include "packages/animal/AIBrain.h"
#include "Script/Skill/DoubleClaw.h"
#include "Script/Skill/Player.h"
#include "Script/Skill/PlayerSkills.h"
#include "Script/Skill/ScriptableSkill.h"
#include "Script/Skill/SkillRecord.h"
#include "content/Content.h"
#include "e2e/GameFlowFixture.h"
#include "engine/input/InputScript.h"
#include "engine/util/PreferenceStore.h"
#include "packages/analytics/Sdk.h"
#include <map>
#include <set>

using game::Player;
using game::PlayerPrefsKey;

namespace {

class SkillsInGame : public e2e::GameFlow {
protected:
    game::PlayerSkills& skills() { return *Player::Instance->mSkill; }
    std::vector<std::string> problems() const {
        std::vector<std::string> out;
        for (auto& l : logLines)
            if (l.level == engine::LogLevel::Warning || l.level == engine::LogLevel::Error) out.push_back(l.text);
        return out;
    }
};

// The wolf starts the game scene with its claw learned. Pressing 1 in an input script casts the skill
// of the bar's first slot: after its cast time the claw effect appears on the animal and the skill
// cools down; pressing 1 again while it cools down casts nothing.
TEST_F(SkillsInGame, a_hot_key_from_an_input_script_casts_the_slot_skill) {
    PlayIntoGame();
    ASSERT_TRUE(Player::Instance && Player::Instance->mSkill);
    ASSERT_EQ(skills().skills[0].name, "DoubleClaw");
    ASSERT_EQ(skills().skills[0].level, 1);
    auto run = engine::InputScript::Run(engine::InputScript::Parse("key 1 down\nwait 0.2\nkey 1 up").steps);
    ASSERT_TRUE(Play([&] { return Player::player->GetComponentInChildren<game::DoubleClaw>() != nullptr; }, 120));
    EXPECT_GT(skills().skills[0].CooldownRemaining(), 0);
    const float cooldownEnd = skills().skills[0].cooldownEnd;
    auto again = engine::InputScript::Run(engine::InputScript::Parse("key 1 down\nwait 0.2\nkey 1 up").steps);
    Play([] { return false; }, 60);
    EXPECT_EQ(skills().skills[0].cooldownEnd, cooldownEnd);
    EXPECT_EQ(skills().current, -1);
}

// Every player animal, at the top player level: each of its skills is upgraded to its maximum level
// and cast in the running game scene with nothing logged as wrong. Each animal's save keeps the
// others' records; after a restart the last animal's levels are back.
TEST_F(SkillsInGame, every_skill_of_every_animal_upgrades_casts_and_is_saved) {
    std::set<std::string> design;
    const int token = analytics::Sdk::Events().AddListener([&](const analytics::EventRecord& e) {
        if (e.kind == analytics::EventKind::Design) design.insert(e.fields.value("event", std::string()));
    });
    std::map<std::string, int> maxLevels;
    std::vector<int> lastLevels;
    for (int animal = 0; animal < 4; ++animal) {
        SCOPED_TRACE("animal " + std::to_string(animal));
        rt().prefs().SetInt(PlayerPrefsKey::Key::CurrentPlayer, animal);
        PlayerPrefsKey::SetPlayerLevel(50);
        PlayIntoGame();
        ASSERT_TRUE(Player::Instance && Player::Instance->mSkill);
        ASSERT_GE(skills().skills.size(), 4u);
        EXPECT_EQ(skills().skills[Player::ReviveSkillIndex].name, "Teleport");
        logLines.clear();
        for (int i = 0; i < static_cast<int>(skills().skills.size()); ++i) {
            const std::string name = skills().skills[static_cast<std::size_t>(i)].name;
            while (skills().Upgrade(i)) {
            }
            const game::Skill& upgraded = skills().skills[static_cast<std::size_t>(i)];
            EXPECT_EQ(upgraded.level, upgraded.maxLevel()) << name;
            maxLevels[name] = upgraded.maxLevel();
            skills().StartCast(i);
            ASSERT_TRUE(Play([&] { return skills().current == -1; }, 600)) << name;
            const game::Skill& cast = skills().skills[static_cast<std::size_t>(i)];
            if (cast.cooldown() > 0) EXPECT_GT(cast.CooldownRemaining(), 0) << name;  // a passive has none
        }
        Play([] { return false; }, 200);  // the effects run their course (a teleport takes 3 s)
        EXPECT_TRUE(problems().empty()) << ::testing::PrintToString(problems());
        lastLevels.clear();
        for (auto& s : skills().skills) lastLevels.push_back(s.level);
    }
    analytics::Sdk::Events().RemoveListener(token);
    for (const char* e : {"skill:use:DoubleClaw", "skill:use:Sprint", "skill:use:Frozen", "skill:use:Teleport",
                          "skill:use:Shield", "skill:use:IceArrows", "skill:upgradeSkill:DoubleClaw",
                          "skill:upgradeSkill:WindShot"})
        EXPECT_EQ(design.count(e), 1u) << e;

    // Every skill of every animal is saved at its maximum level.
    std::map<std::string, int> saved;
    for (int i = 0; rt().prefs().HasKey(PlayerPrefsKey::SkillRecordKey(i)); ++i)
        if (auto r = game::SkillRecord::Parse(rt().prefs().GetString(PlayerPrefsKey::SkillRecordKey(i)))) saved[r->name] = r->level;
    EXPECT_EQ(saved, maxLevels);

    ASSERT_TRUE(rt().prefs().Save());
    Restart();
    content::RegisterAll();
    PlayerPrefsKey::_sceneToLoad = "StartScene";
    PlayIntoGame();
    ASSERT_TRUE(Player::Instance && Player::Instance->mSkill);
    std::vector<int> after;
    for (auto& s : skills().skills) after.push_back(s.level);
    EXPECT_EQ(after, lastLevels);
}

// The eagle's wind shot flies from its effect mount along its heading and strikes a deer standing in
// its way once, with the skill's damage at its level.
TEST_F(SkillsInGame, a_shot_strikes_a_creature_in_its_way_once_with_the_skill_damage) {
    rt().prefs().SetInt(PlayerPrefsKey::Key::CurrentPlayer, 3);
    PlayIntoGame();
    ASSERT_TRUE(Player::Instance && Player::Instance->mSkill);
    engine::SceneObject& eagle = *Player::player;
    const int shot = skills().GetSkillIndexByName("WindShot");
    ASSERT_GE(shot, 0);
    const engine::ObjectTemplate* deerTemplate = engine::Templates::Find("Enemy/Deer");
    ASSERT_NE(deerTemplate, nullptr);
    const engine::Vector3 ahead = eagle.transform().position() + eagle.transform().forward() * 8;
    engine::SceneObject& deer = engine::Instantiate(*deerTemplate, ahead, eagle.transform().rotation());
    auto* stats = deer.GetComponent<game::AnimalStats>();
    ASSERT_NE(stats, nullptr);
    if (auto* brain = deer.GetComponent<animal::AIBrain>()) brain->setEnabled(false);  // it stands still
    Step(2);
    const float before = stats->currentHealth;
    const int damage = dynamic_cast<game::DamageSkill&>(skills().skills[static_cast<std::size_t>(shot)].data())
                           .damage.Get(skills().skills[static_cast<std::size_t>(shot)].level);
    skills().StartCast(shot);
    EXPECT_TRUE(Play([&] { return stats->currentHealth < before; }, 120));
    Play([] { return false; }, 120);
    EXPECT_FLOAT_EQ(stats->currentHealth, before - static_cast<float>(damage));
}

}  // namespace
