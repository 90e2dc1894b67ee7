#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "packages/animal/ScriptableVariables.h"

namespace game {

class PlayerSkills;

// The one way into the saved progress and settings: every static reads or writes the preference
// store directly (no cache) and computes the progression values from it. The component itself only
// supplies the base health and attack from content and lives across scene loads.
class PlayerPrefsKey : public engine::Behaviour {
public:
    // The saved keys, each spelled here once. Their spelling (misspellings included) is what saved games
    // hold, so it never changes. A prefix is followed by an id or a name.
    struct Key {
        static constexpr char GameCoins[] = "GameCoins";
        static constexpr char GameGems[] = "GameGems";
        static constexpr char UserName[] = "UserName";
        static constexpr char UserGender[] = "UserGender";
        static constexpr char MusicValue[] = "MusicValue";
        static constexpr char SoundValue[] = "SoundValue";
        static constexpr char GameQuality[] = "Game_Quality";
        static constexpr char PlayerLevel[] = "PlayerLevel";
        static constexpr char PlayerCurrentExp[] = "PlayerCurrentExp";
        static constexpr char KillEnemy[] = "Game_Kill_All";
        static constexpr char QuestPoint[] = "QusetPoint";
        static constexpr char QuestNew[] = "QusetNew";
        static constexpr char PlayerSkillExp[] = "PlayerSkillExp";
        static constexpr char CurrentPlayer[] = "CurrentPlayer";
        // + attribute id
        static constexpr char AttLevel[] = "AttLevel";
        // + map id
        static constexpr char Map[] = "Map_";
        // + map id
        static constexpr char SceneSavePosition[] = "SceneSavePostion";
        // + creature name
        static constexpr char CreatureKill[] = "Game_Kill_";
        // + index in the skill list
        static constexpr char PlayerSkill[] = "PlayerSkill";
    };

    // The attribute ids: the rows of the attribute page, the suffix of "AttLevel". Attribute 1 enters
    // no formula.
    struct Attribute {
        static constexpr int Health = 0;
        static constexpr int Unused = 1;
        static constexpr int Attack = 2;
        static constexpr int Speed = 3;
        static constexpr int Count = 4;
    };

    // Base health and base attack (content assets).
    engine::Ref<animal::IntVar> DefaultHealthVar;
    engine::Ref<animal::FloatVar> DefaultAttackVar;

    // The surviving component, or absent.
    static inline engine::Ref<PlayerPrefsKey> instance;
    // Raised after a coin or gem balance was written.
    static inline engine::Event<> OnCoinChanged;
    static inline engine::Event<> OnGemChanged;
    // Coin price of the next attribute upgrade by current attribute level.
    static constexpr int AttributesUpgradeCoins[15] = {0,   20,  40,   75,   130,  210,  350, 500,
                                                       750, 1000, 1300, 1600, 1900, 2200, 2500};

    // State held across scenes for this run, never saved.
    static inline std::string _sceneToLoad = "StartScene";
    static inline int SelectedSceneID = 0;
    static inline bool IsShowStartMainPanel = false;
    static inline bool IsShowAdsBefore = false;
    static inline bool isHomePostion = true;
    static inline bool isFirstShowRewardAds = true;
    static inline int ShowAdsCount = 0;

    // Balances. The add operations take a signed change; the balance never goes below 0 (nor past the
    // int range), and the balance event is raised after the write when anyone listens.
    static int GetGameCoins();
    static void AddGameCoins(int Coins);
    static int GetGameGems();
    static void AddGameGems(int Gems);

    // Settings and counters, each read with its default and written as is.
    static std::string UserName();
    static void SetUserName(const std::string& value);
    // True for the stored 0, false for the stored 1 (the key is stored inverted).
    static bool UserGender();
    static void SetUserGender(bool value);
    static float MusicValue();
    static void SetMusicValue(float value);
    static float SoundValue();
    static void SetSoundValue(float value);
    static int GameQuality();
    static void SetGameQuality(int value);
    static int PlayerLevel();
    static void SetPlayerLevel(int value);
    static float PlayerCurrentExp();
    static void SetPlayerCurrentExp(float value);
    static int KillEnemy();
    static void SetKillEnemy(int value);
    static int QuestPoint();
    static void SetQuestPoint(int value);
    static int QuestNew();
    static void SetQuestNew(int value);
    // Skill experience gathered by the player's animal.
    static float PlayerSkillExp();
    static void SetPlayerSkillExp(float value);
    // The chosen player animal: its template is "GameScene/Animal" + this.
    static int CurrentPlayer();
    static void SetCurrentPlayer(int value);
    // Kills of one kind of creature, by its name.
    static int CreatureKills(std::string_view creatureName);
    static void SetCreatureKills(std::string_view creatureName, int value);
    // Returns the key the player's position in map `mapId` is saved under.
    static std::string SceneSavePositionKey(int mapId);

    // Returns the base health of the surviving component, or 100 without one.
    static int DefaultHealth();
    // Returns the base attack of the surviving component, or 10 without one.
    static float DefaultAttack();

    // Returns the experience that finishes the stored level.
    static float MaxExp();
    // Returns 720 x level - 360, the experience that finishes `level`; 0 for a level of 0 or less.
    static int PlayerLevelExp(int level);
    // Returns "<current experience> / <MaxExp>" ("1 / 360" on a fresh game).
    static std::string ExperienceTextString();

    // Returns the level of attribute id (1 when never upgraded).
    static int GetAttributeLevel(int id);
    // Stores the level of attribute id plus one; price and payment are the caller's.
    static void UpgradeAttribute(int id);
    // Returns the price of upgrading from `level`; levels from 15 on cost the last entry.
    static int GetAttUpgradeCoins(int level);

    // Returns 3 x attribute 0 + 15 x level + base health.
    static int MaxHealth();
    // Returns (base attack + attribute 2) + (level + 2).
    static float MaxAttack();
    // Returns 1 + 0.005 x attribute 3 + 0.005 x (level - 1).
    static float MaxSpeed();

    // Marks map mapId unlocked.
    static void UnlockMap(int mapId);
    // Returns 1 for an unlocked map, else 0.
    static int GetMapState(int mapId);

    // Stores v as "x,y,z" with decimal points whatever the device's language.
    static void SaveVector3AsString(std::string_view key, engine::Vector3 value);
    // Returns the vector stored under key; the zero vector when the text is not exactly three numbers.
    static engine::Vector3 LoadVector3FromString(std::string_view key);
    // Returns the vector stored under key when its text is exactly three finite numbers, else nothing.
    static std::optional<engine::Vector3> TryLoadVector3FromString(std::string_view key);

    // The ranges saved numbers are read within (anything outside reads as the key's default, with an
    // error naming the key): far beyond what play reaches, so that the formulas and the HUD never
    // overflow.
    static constexpr int kMaxStoredLevel = 10000;
    static constexpr int kMaxAttributeLevel = 10000;
    static constexpr int kMaxDefaultHealth = 1000000;
    static constexpr float kMaxDefaultAttack = 1000000.0f;
    // Where a negative balance found in the store is kept (it reads as 0).
    static constexpr char GameCoinsBackupKey[] = "GameCoins_Backup";
    static constexpr char GameGemsBackupKey[] = "GameGems_Backup";

    // The key of saved skill record i.
    static std::string SkillRecordKey(int i);
    // Saves the player's skill list, skill i under SkillRecordKey(i) (the empty string for an unlearned
    // skill). Records of skills this list does not carry (another animal's) are kept after it.
    static void SaveSkills(const PlayerSkills& skills);

    void Awake() override;
    void Start() override;
};

}  // namespace game
