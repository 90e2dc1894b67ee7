/*
 * Exercises the static save layer against the raw preference store beneath it: defaults, key
 * spellings, level formulas, range checks, balances with their events, saved positions and the one
 * surviving component. Many tests write through one side and read through the other, so a changed
 * key or conversion shows up. Base health and attack come from the component's two variables when
 * they are set and in range, and otherwise fall back to 100 and 10. The events are reached through
 * the class rather than an object, so a listener has to be removed before the locals it captures
 * go out of scope.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <string>

#include "Script/PlayerPrefsKey.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scenes.h"
#include "engine/util/NumberText.h"
#include "engine/util/PreferenceStore.h"
#include "support/EngineFixture.h"

using game::PlayerPrefsKey;

namespace {

// Gives the tests the raw store and an optional component. Without AddLayer no component exists,
// and the static getters must work all the same.
class PrefsKey : public testing_support::EngineFixture {
protected:
    engine::PreferenceStore& prefs() { return rt().prefs(); }
    // A surviving component with the given base values.
    PlayerPrefsKey& AddLayer(int baseHealth, float baseAttack) {
        // The values are taken as given, with no check here; a later test passes INT_MAX and
        // infinity on purpose and expects the getters to reject them.
        health.Value = baseHealth;
        attack.Value = baseAttack;
        auto& layer = engine::SceneObject::Create("PlayerPrefsKey").AddComponent<PlayerPrefsKey>();
        layer.DefaultHealthVar = health;
        layer.DefaultAttackVar = attack;
        return layer;
    }
    animal::IntVar health;
    animal::FloatVar attack;
};

TEST_F(PrefsKey, a_fresh_store_gives_the_defaults_and_the_base_formulas) {
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 200);
    EXPECT_EQ(PlayerPrefsKey::GetGameGems(), 0);
    EXPECT_EQ(PlayerPrefsKey::UserName(), "");
    EXPECT_TRUE(PlayerPrefsKey::UserGender());
    EXPECT_EQ(PlayerPrefsKey::MusicValue(), 1.0f);
    EXPECT_EQ(PlayerPrefsKey::SoundValue(), 1.0f);
    EXPECT_EQ(PlayerPrefsKey::GameQuality(), 1);
    EXPECT_EQ(PlayerPrefsKey::PlayerLevel(), 1);
    EXPECT_EQ(PlayerPrefsKey::PlayerCurrentExp(), 1.0f);
    EXPECT_EQ(PlayerPrefsKey::KillEnemy(), 0);
    EXPECT_EQ(PlayerPrefsKey::QuestPoint(), 0);
    EXPECT_EQ(PlayerPrefsKey::QuestNew(), 0);
    // An attribute that was never upgraded is at level 1, not 0, so it already adds to the
    // formulas below.
    for (int id : {0, 1, 2, 3}) EXPECT_EQ(PlayerPrefsKey::GetAttributeLevel(id), 1);

    EXPECT_EQ(PlayerPrefsKey::DefaultHealth(), 100);
    EXPECT_EQ(PlayerPrefsKey::DefaultAttack(), 10.0f);
    // With all levels at 1, health is 3 * 1 + 15 * 1 + 100 = 118, and attack is 10 + 1 + (1 + 2) =
    // 14. Speed is 1 + 0.005 * 1, since the player level only counts from the second level on.
    EXPECT_EQ(PlayerPrefsKey::MaxHealth(), 118);
    EXPECT_EQ(PlayerPrefsKey::MaxAttack(), 14.0f);
    EXPECT_EQ(PlayerPrefsKey::MaxSpeed(), 1.005f);
    EXPECT_EQ(PlayerPrefsKey::MaxExp(), 360.0f);
    EXPECT_EQ(PlayerPrefsKey::ExperienceTextString(), "1 / 360");
}

TEST_F(PrefsKey, setters_write_the_literal_keys_and_gender_is_stored_inverted) {
    PlayerPrefsKey::SetUserGender(false);
    // The fallback of -1 differs from both stored values, so a missing key cannot pass for a
    // stored 0 or 1.
    EXPECT_EQ(prefs().GetInt("UserGender", -1), 1);
    EXPECT_FALSE(PlayerPrefsKey::UserGender());
    PlayerPrefsKey::SetUserGender(true);
    EXPECT_EQ(prefs().GetInt("UserGender", -1), 0);

    PlayerPrefsKey::SetQuestPoint(4);
    PlayerPrefsKey::SetQuestNew(2);
    PlayerPrefsKey::SetGameQuality(2);
    PlayerPrefsKey::SetKillEnemy(9);
    PlayerPrefsKey::SetUserName("Fox");
    // The key is spelled differently from the setter's name. Correcting the spelling on either
    // side would make existing saves read as if nothing had been stored.
    EXPECT_EQ(prefs().GetInt("QusetPoint"), 4);
    EXPECT_EQ(prefs().GetInt("QusetNew"), 2);
    EXPECT_EQ(prefs().GetInt("Game_Quality"), 2);
    EXPECT_EQ(prefs().GetInt("Game_Kill_All"), 9);
    EXPECT_EQ(prefs().GetString("UserName"), "Fox");
}

// Every saved key, spelled here as saved games hold it: written through the layer, found under that
// spelling in the raw store, and read back through the layer's getter.
TEST_F(PrefsKey, every_key_is_written_under_its_saved_spelling_and_reads_back) {
    using Store = engine::PreferenceStore;
    auto asInt = [](const char* key) { return [key](Store& p) { return std::to_string(p.GetInt(key, -999)); }; };
    auto asFloat = [](const char* key) { return [key](Store& p) { return engine::FloatToString(p.GetFloat(key, -999)); }; };
    auto asString = [](const char* key) { return [key](Store& p) { return p.GetString(key, "<none>"); }; };
    // These wrap a getter so that numbers, floats and bools all compare as text. A bool becomes
    // "1" or "0", which is why the gender row stores "1" but reads back "0".
    auto text = [](auto v) { return [v] { return std::to_string(v()); }; };
    auto number = [](auto v) { return [v] { return engine::FloatToString(v()); }; };
    // stored is what the raw store must hold and readBack what the getter must give; they differ
    // only where the layer converts the value.
    struct Row {
        const char* key;
        std::function<void()> write;
        std::function<std::string(Store&)> raw;
        std::function<std::string()> read;
        std::string stored, readBack;
    };
    // Rows that add to a value start from its default: 200 coins + 50 gives 250, and attribute
    // level 1 plus one upgrade gives 2.
    const Row rows[] = {
        {"GameCoins", [] { PlayerPrefsKey::AddGameCoins(50); }, asInt("GameCoins"), text(&PlayerPrefsKey::GetGameCoins), "250", "250"},
        {"GameGems", [] { PlayerPrefsKey::AddGameGems(3); }, asInt("GameGems"), text(&PlayerPrefsKey::GetGameGems), "3", "3"},
        {"UserName", [] { PlayerPrefsKey::SetUserName("Fox"); }, asString("UserName"), [] { return PlayerPrefsKey::UserName(); }, "Fox", "Fox"},
        {"UserGender", [] { PlayerPrefsKey::SetUserGender(false); }, asInt("UserGender"), text(&PlayerPrefsKey::UserGender), "1", "0"},
        {"MusicValue", [] { PlayerPrefsKey::SetMusicValue(0.25f); }, asFloat("MusicValue"), number(&PlayerPrefsKey::MusicValue), "0.25", "0.25"},
        {"SoundValue", [] { PlayerPrefsKey::SetSoundValue(0.5f); }, asFloat("SoundValue"), number(&PlayerPrefsKey::SoundValue), "0.5", "0.5"},
        {"Game_Quality", [] { PlayerPrefsKey::SetGameQuality(2); }, asInt("Game_Quality"), text(&PlayerPrefsKey::GameQuality), "2", "2"},
        {"PlayerLevel", [] { PlayerPrefsKey::SetPlayerLevel(7); }, asInt("PlayerLevel"), text(&PlayerPrefsKey::PlayerLevel), "7", "7"},
        {"PlayerCurrentExp", [] { PlayerPrefsKey::SetPlayerCurrentExp(12.5f); }, asFloat("PlayerCurrentExp"), number(&PlayerPrefsKey::PlayerCurrentExp), "12.5", "12.5"},
        {"Game_Kill_All", [] { PlayerPrefsKey::SetKillEnemy(9); }, asInt("Game_Kill_All"), text(&PlayerPrefsKey::KillEnemy), "9", "9"},
        {"QusetPoint", [] { PlayerPrefsKey::SetQuestPoint(4); }, asInt("QusetPoint"), text(&PlayerPrefsKey::QuestPoint), "4", "4"},
        {"QusetNew", [] { PlayerPrefsKey::SetQuestNew(2); }, asInt("QusetNew"), text(&PlayerPrefsKey::QuestNew), "2", "2"},
        {"PlayerSkillExp", [] { PlayerPrefsKey::SetPlayerSkillExp(150); }, asFloat("PlayerSkillExp"), number(&PlayerPrefsKey::PlayerSkillExp), "150", "150"},
        {"CurrentPlayer", [] { PlayerPrefsKey::SetCurrentPlayer(3); }, asInt("CurrentPlayer"), text(&PlayerPrefsKey::CurrentPlayer), "3", "3"},
        {"AttLevel2", [] { PlayerPrefsKey::UpgradeAttribute(2); }, asInt("AttLevel2"), [] { return std::to_string(PlayerPrefsKey::GetAttributeLevel(2)); }, "2", "2"},
        {"Map_3", [] { PlayerPrefsKey::UnlockMap(3); }, asInt("Map_3"), [] { return std::to_string(PlayerPrefsKey::GetMapState(3)); }, "1", "1"},
        {"SceneSavePostion1", [] { PlayerPrefsKey::SaveVector3AsString(PlayerPrefsKey::SceneSavePositionKey(1), {1, 2.5f, 3}); },
         asString("SceneSavePostion1"),
         [] {
             // The three parts are joined again with the same separator as the saved text, so one
             // string comparison covers the whole vector.
             const engine::Vector3 v = PlayerPrefsKey::LoadVector3FromString(PlayerPrefsKey::SceneSavePositionKey(1));
             return engine::FloatToString(v.x) + "," + engine::FloatToString(v.y) + "," + engine::FloatToString(v.z);
         },
         "1,2.5,3", "1,2.5,3"},
        {"Game_Kill_Wolf", [] { PlayerPrefsKey::SetCreatureKills("Wolf", 5); }, asInt("Game_Kill_Wolf"),
         [] { return std::to_string(PlayerPrefsKey::CreatureKills("Wolf")); }, "5", "5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // All rows share one store, so this also shows that no earlier row's write or read created
        // this key as a side effect.
        EXPECT_FALSE(prefs().HasKey(row.key)) << "a fresh store";
        row.write();
        EXPECT_EQ(row.raw(prefs()), row.stored);
        EXPECT_EQ(row.read(), row.readBack);
    }
}

TEST_F(PrefsKey, formulas_follow_level_attributes_and_base_values) {
    struct Case {
        int level, health, attack, speed;
        bool withLayer;
        int maxHealth;
        float maxAttack, maxSpeed, maxExp;
    };
    // Expected values are spelled out as sums to show each part. For the first row health is 3 * 4
    // + 15 * 5 + 100 = 187, and attack is 10 + 3 + 7 = 20, where 7 is level 5 plus 2. The last row
    // sits at level 0, where the speed term turns negative: 1 - 0.005 = 0.995.
    const Case cases[] = {
        {5, 4, 3, 7, false, 3 * 4 + 15 * 5 + 100, (10.0f + 3) + 7, 1 + 0.005f * 7 + 0.005f * 4, 3240},
        {50, 20, 10, 30, false, 60 + 750 + 100, (10.0f + 10) + 52, 1 + 0.005f * 30 + 0.005f * 49, 35640},
        {2, 1, 1, 1, true, 3 + 30 + 150, (12.5f + 1) + 4, 1 + 0.005f + 0.005f, 1080},
        {0, 0, 0, 0, true, 150, 12.5f + 2, 1 - 0.005f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Restart has to come first, because the layer and the saved levels added below belong to
        // this row alone.
        Restart();
        if (c.withLayer) AddLayer(150, 12.5f);
        // Written straight to the store, which lets a row use level 0 for the player and the
        // attributes. Attribute 0 feeds health, 2 feeds attack and 3 feeds speed.
        prefs().SetInt("PlayerLevel", c.level);
        prefs().SetInt("AttLevel0", c.health);
        prefs().SetInt("AttLevel2", c.attack);
        prefs().SetInt("AttLevel3", c.speed);
        EXPECT_EQ(PlayerPrefsKey::MaxHealth(), c.maxHealth);
        // Attack and speed are sums of floats that may round differently when added in another
        // order, so they are compared with a tolerance. Health is an integer and the experience
        // totals are whole numbers that a float holds exactly.
        EXPECT_FLOAT_EQ(PlayerPrefsKey::MaxAttack(), c.maxAttack);
        EXPECT_FLOAT_EQ(PlayerPrefsKey::MaxSpeed(), c.maxSpeed);
        EXPECT_EQ(PlayerPrefsKey::MaxExp(), c.maxExp);
    }
}

// Saved numbers outside what play can reach read as their key's default with one error naming the
// key, so that no formula, HUD text or quest step overflows; a negative balance is kept under its
// backup key and reads as 0, which is what the game then counts from.
TEST_F(PrefsKey, saved_values_out_of_range_read_as_defaults_with_an_error_naming_the_key) {
    // backupKey is null for levels, which simply read as their default. Only the coin and gem
    // balances keep the rejected number.
    struct Case {
        const char* key;
        int saved;
        std::function<int()> read;
        int expected;
        const char* error;
        const char* backupKey;
    };
    // The AttLevel0 row reads through MaxHealth to show that the check protects the formulas too:
    // 3 * INT_MAX would overflow, while the fallback level 1 gives 3 + 15 + 100 = 118.
    const Case cases[] = {
        {"PlayerLevel", INT_MAX, [] { return PlayerPrefsKey::PlayerLevel(); }, 1,
         "PlayerPrefsKey: saved \"PlayerLevel\" is 2147483647, outside 0 to 10000; it reads as 1", nullptr},
        {"PlayerLevel", -4, [] { return PlayerPrefsKey::PlayerLevel(); }, 1,
         "PlayerPrefsKey: saved \"PlayerLevel\" is -4, outside 0 to 10000; it reads as 1", nullptr},
        {"AttLevel0", INT_MAX, [] { return PlayerPrefsKey::MaxHealth(); }, 3 + 15 + 100,
         "PlayerPrefsKey: saved \"AttLevel0\" is 2147483647, outside 0 to 10000; it reads as 1", nullptr},
        {"AttLevel5", INT_MIN, [] { return PlayerPrefsKey::GetAttributeLevel(5); }, 1,
         "PlayerPrefsKey: saved \"AttLevel5\" is -2147483648, outside 0 to 10000; it reads as 1", nullptr},
        {"GameCoins", -1000, [] { return PlayerPrefsKey::GetGameCoins(); }, 0,
         "PlayerPrefsKey: saved \"GameCoins\" is -1000, below 0; it is kept under \"GameCoins_Backup\" and reads as 0",
         "GameCoins_Backup"},
        {"GameGems", -7, [] { return PlayerPrefsKey::GetGameGems(); }, 0,
         "PlayerPrefsKey: saved \"GameGems\" is -7, below 0; it is kept under \"GameGems_Backup\" and reads as 0",
         "GameGems_Backup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.saved));
        Restart();
        prefs().SetInt(c.key, c.saved);
        EXPECT_EQ(c.read(), c.expected);
        // The second read must give the same result without logging again; the count of 1 below
        // depends on both reads having happened.
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_TRUE(Logged(engine::LogLevel::Error, c.error));
        EXPECT_EQ(CountLogged(c.error), 1);
        if (c.backupKey) {
            // The rejected balance is kept as text, and the original key is rewritten to 0. Later
            // reads therefore find a valid balance and do not overwrite the backup.
            EXPECT_EQ(prefs().GetString(c.backupKey, ""), std::to_string(c.saved));
            EXPECT_EQ(prefs().GetInt(c.key, -1), 0);
        }
    }
    // A balance repaired at its first read counts from 0: a kill's 100 coins make 100.
    Restart();
    // Here the first access is an addition and not a getter, so the repair has to happen on that
    // path as well. Without it, -1000 + 100 would still be negative and the reward would be lost.
    prefs().SetInt("GameCoins", -1000);
    PlayerPrefsKey::AddGameCoins(100);
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 100);
    EXPECT_EQ(prefs().GetString("GameCoins_Backup", ""), "-1000");

    // The base values from content are checked the same way, and upgrades stop where reading does.
    Restart();
    AddLayer(INT_MAX, std::numeric_limits<float>::infinity());
    EXPECT_EQ(PlayerPrefsKey::DefaultHealth(), 100);
    EXPECT_EQ(PlayerPrefsKey::DefaultAttack(), 10.0f);
    EXPECT_TRUE(LoggedContaining("the DefaultHealth asset holds 2147483647, outside 1 to 1000000; base health falls back to 100"));
    // Matched only up to "holds", which leaves the printed form of infinity out of the test.
    EXPECT_TRUE(LoggedContaining("the DefaultAttack asset holds"));
    // Starting at the limit, the upgrade must change nothing. One level more would be out of range
    // on the next read and fall back to 1, losing every upgrade.
    prefs().SetInt("AttLevel2", PlayerPrefsKey::kMaxAttributeLevel);
    PlayerPrefsKey::UpgradeAttribute(2);
    EXPECT_EQ(PlayerPrefsKey::GetAttributeLevel(2), PlayerPrefsKey::kMaxAttributeLevel);
    // The experience for such a level does not fit in an int, so the result stops at INT_MAX
    // instead of wrapping round to a negative number.
    EXPECT_EQ(PlayerPrefsKey::PlayerLevelExp(INT_MAX), INT_MAX);
}

TEST_F(PrefsKey, balances_stop_at_zero_and_raise_their_event_after_the_write) {
    // -1 can never be a balance, so seen becoming 0 proves that the listener ran. It reads the
    // balance from inside the event, so it would see the old 200 if the event came before the
    // write.
    int seen = -1;
    auto token = PlayerPrefsKey::OnCoinChanged.AddListener([&] { seen = PlayerPrefsKey::GetGameCoins(); });
    // 200 - 500 would be -300; the balance stops at 0 and the event is still raised.
    PlayerPrefsKey::AddGameCoins(-500);
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 0);
    EXPECT_EQ(seen, 0);
    PlayerPrefsKey::AddGameCoins(35);
    EXPECT_EQ(seen, 35);
    // The listener captures seen by reference, so it must be gone before this test's locals are.
    PlayerPrefsKey::OnCoinChanged.RemoveListener(token);

    // Nobody listening: nothing is raised and nothing fails.
    PlayerPrefsKey::AddGameCoins(-100);
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 0);
    PlayerPrefsKey::AddGameGems(-1);
    EXPECT_EQ(PlayerPrefsKey::GetGameGems(), 0);

    int gemEvents = 0;
    token = PlayerPrefsKey::OnGemChanged.AddListener([&] { ++gemEvents; });
    PlayerPrefsKey::AddGameGems(7);
    PlayerPrefsKey::AddGameGems(-7);
    // One event for each change. The second one brings the gems back to 0, so events do not depend
    // on the balance ending up higher.
    EXPECT_EQ(gemEvents, 2);
    EXPECT_EQ(PlayerPrefsKey::GetGameGems(), 0);
    PlayerPrefsKey::OnGemChanged.RemoveListener(token);
}

TEST_F(PrefsKey, a_balance_past_the_int_range_saturates_rather_than_dropping_to_zero) {
    // The default 200 plus INT_MAX does not fit in an int. A wrapped sum would be negative and
    // then be cut to 0, wiping out the player's coins.
    PlayerPrefsKey::AddGameCoins(INT_MAX);
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), INT_MAX);
    // Spending from the limit works as usual, so the limit is an ordinary balance and not a
    // special marker.
    PlayerPrefsKey::AddGameCoins(-10);
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), INT_MAX - 10);
}

TEST_F(PrefsKey, upgrade_prices_run_to_the_last_entry_and_never_read_outside_the_table) {
    // From level 14 on the price stays at 2500, the last entry, even for INT_MAX. A negative level
    // costs 0 and is logged.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 20}, {4, 130}, {14, 2500}, {15, 2500}, {40, 2500}, {INT_MAX, 2500}};
    for (auto [level, coins] : cases) EXPECT_EQ(PlayerPrefsKey::GetAttUpgradeCoins(level), coins) << level;
    EXPECT_EQ(PlayerPrefsKey::GetAttUpgradeCoins(-3), 0);
    EXPECT_TRUE(LoggedContaining("attribute level -3"));
}

TEST_F(PrefsKey, upgrade_attribute_adds_one_to_that_attribute_only) {
    PlayerPrefsKey::UpgradeAttribute(2);
    PlayerPrefsKey::UpgradeAttribute(2);
    // Two upgrades from the starting level 1 give 3, and attribute 0 keeps its own level because
    // each id has its own key.
    EXPECT_EQ(PlayerPrefsKey::GetAttributeLevel(2), 3);
    EXPECT_EQ(PlayerPrefsKey::GetAttributeLevel(0), 1);
    EXPECT_EQ(prefs().GetInt("AttLevel2"), 3);
}

TEST_F(PrefsKey, player_level_exp_is_zero_up_to_level_zero) {
    // The positive levels fit 360 * (2 * level - 1): level 2 gives 360 * 3 = 1080 and level 50
    // gives 360 * 99 = 35640. At level 0 that would be -360, so zero and below are held at 0.
    const std::pair<int, int> cases[] = {{INT_MIN, 0}, {-3, 0}, {0, 0}, {1, 360}, {2, 1080}, {50, 35640}};
    for (auto [level, exp] : cases) EXPECT_EQ(PlayerPrefsKey::PlayerLevelExp(level), exp) << level;
}

TEST_F(PrefsKey, positions_read_back_exactly_and_malformed_text_gives_zero) {
    // The sample covers a fraction with no exact binary form, a negative sign and a number small
    // enough for exponent notation, each of which must survive the trip through text unchanged.
    const engine::Vector3 v{-0.1f, 130.5f, 1e-5f};
    PlayerPrefsKey::SaveVector3AsString("SceneSavePostion1", v);
    EXPECT_EQ(prefs().GetString("SceneSavePostion1"), "-0.1,130.5,1E-05");
    EXPECT_EQ(PlayerPrefsKey::LoadVector3FromString("SceneSavePostion1"), v);
    PlayerPrefsKey::SaveVector3AsString("SceneSavePostion2", {360, 0, -2.5f});
    EXPECT_EQ(prefs().GetString("SceneSavePostion2"), "360,0,-2.5");

    // A key that was never written and a malformed text both give the zero vector, so the returned
    // value alone cannot tell them from a saved origin.
    EXPECT_EQ(PlayerPrefsKey::LoadVector3FromString("NeverWritten"), engine::Vector3{});
    // The text must split into exactly three numbers. "1,5,2,5,3,5" looks like 1.5, 2.5, 3.5 with
    // decimal commas but has six parts, and the trailing comma in "1,2,3," counts as a fault too.
    for (const char* text : {"1,2", "1,2,3,4", "a,b,c", "1;2;3", "", "1,,3", "1,5,2,5,3,5", "1,2,3,", "1.5.2,2,3"}) {
        prefs().SetString("Pos", text);
        EXPECT_EQ(PlayerPrefsKey::LoadVector3FromString("Pos"), engine::Vector3{}) << text;
    }
    // Spaces around a number and exponents are accepted: 3e2 reads as 300.
    prefs().SetString("Pos", " 1.5, -2 ,3e2");
    EXPECT_EQ(PlayerPrefsKey::LoadVector3FromString("Pos"), (engine::Vector3{1.5f, -2, 300}));
}

TEST_F(PrefsKey, unlocking_a_map_marks_only_that_map) {
    PlayerPrefsKey::UnlockMap(3);
    EXPECT_EQ(PlayerPrefsKey::GetMapState(3), 1);
    // A locked map reads as 0, which is also what a map with no saved state gives.
    EXPECT_EQ(PlayerPrefsKey::GetMapState(0), 0);
    EXPECT_EQ(PlayerPrefsKey::GetMapState(2), 0);
    EXPECT_EQ(prefs().GetInt("Map_3"), 1);
}

TEST_F(PrefsKey, the_first_component_survives_loads_and_later_copies_destroy_themselves) {
    auto& first = AddLayer(150, 12.5f);
    EXPECT_EQ(PlayerPrefsKey::instance, &first);
    // 3 + 15 + 150 = 168 shows that the base of 150 came from the component and not from the
    // fallback of 100.
    EXPECT_EQ(PlayerPrefsKey::MaxHealth(), 3 + 15 + 150);

    engine::Scenes::Register({"PrefsKeyTestLater", [](engine::Scene&) {
                                  engine::SceneObject::Create("Copy").AddComponent<PlayerPrefsKey>();
                              },
                              {}});
    engine::Scenes::Load("PrefsKeyTestLater");
    // Frames have to run before the checks so that the scene load and the copy's removal have both
    // taken effect.
    Step(2);
    EXPECT_EQ(PlayerPrefsKey::instance, &first);
    EXPECT_EQ(engine::FindObjectsOfType<PlayerPrefsKey>().size(), 1u);
    // The copy has no variables set, so had it taken over, base health would have dropped back to
    // 100.
    EXPECT_EQ(PlayerPrefsKey::DefaultHealth(), 150);
}

TEST_F(PrefsKey, two_copies_in_one_scene_leave_one_layer_alive) {
    // Counting both and destroying both would silently drop the content's base values.
    engine::Scenes::Register({"PrefsKeyTestTwice", [](engine::Scene&) {
                                  // The order of creation matters: B is made second and is the one
                                  // expected to survive. This differs from the test above, where
                                  // the component was already there before the scene loaded and
                                  // the newcomer gave way.
                                  engine::SceneObject::Create("A").AddComponent<PlayerPrefsKey>();
                                  engine::SceneObject::Create("B").AddComponent<PlayerPrefsKey>();
                              },
                              {}});
    engine::Scenes::Load("PrefsKeyTestTwice");
    Step(2);
    // Asserted rather than expected, because the next line reads through the instance and would
    // fail badly on an empty one.
    ASSERT_TRUE(PlayerPrefsKey::instance);
    EXPECT_EQ(PlayerPrefsKey::instance->sceneObject().name(), "B");
    EXPECT_EQ(engine::FindObjectsOfType<PlayerPrefsKey>().size(), 1u);
}

TEST_F(PrefsKey, a_layer_without_its_variables_logs_and_falls_back) {
    engine::SceneObject::Create("Bare").AddComponent<PlayerPrefsKey>();
    // The complaint about the unset variable is looked for only after a frame has run. The getters
    // then use 100 and 10, as they do with no component at all.
    Step();
    EXPECT_TRUE(LoggedContaining("DefaultHealthVar is not set"));
    EXPECT_EQ(PlayerPrefsKey::DefaultHealth(), 100);
    EXPECT_EQ(PlayerPrefsKey::DefaultAttack(), 10.0f);
}

}  // namespace
