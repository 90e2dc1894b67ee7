/*
 * Keeps the player's progress and settings in the preference store and computes levels, prices and
 * combat values from them. A getter goes to the store at the moment it is called, so a value
 * written by a setter counts at the next read with nothing to refresh. Plain setters write
 * unchecked; the limits are applied on reading, where a value out of range is reported and
 * replaced by a default. Coins and gems go through one pair of helpers that repairs a negative
 * balance before counting from it. The component must have run Awake before its base health and
 * attack assets are used; until then fixed fallbacks apply.
 */
#include "Script/PlayerPrefsKey.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <set>
#include <vector>

#include "Script/Skill/PlayerSkills.h"
#include "Script/Skill/SkillRecord.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"
#include "engine/util/PreferenceStore.h"

namespace game {
namespace {
engine::PreferenceStore& Prefs() { return engine::Runtime::Current().prefs(); }

// Progression values are summed wide and saturated: a tampered store must not wrap them around.
int saturate(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

std::string indexed(std::string_view prefix, int id) { return std::string(prefix) + std::to_string(id); }

// "x,y,z" as saved by SaveVector3AsString; nothing unless there are exactly three numbers.
std::optional<engine::Vector3> parseVector3(std::string_view text) {
    // Cuts at each comma and keeps empty pieces, so "1,2" gives two parts and "1,2,3," gives four;
    // both are refused by the count below. Empty text gives one empty part and is refused too.
    std::vector<std::string_view> parts;
    std::string_view rest = text;
    for (;;) {
        auto comma = rest.find(',');
        parts.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    float xyz[3];
    if (parts.size() != 3) return std::nullopt;
    for (int i = 0; i < 3; ++i)
        if (!engine::TryParseFloat(parts[i], xyz[i])) return std::nullopt;
    return engine::Vector3{xyz[0], xyz[1], xyz[2]};
}

// One error line per bad saved value and run: the getters run every frame.
struct Reported {
    std::set<std::string> lines;
};
// The set insertion tells whether the line is new. The line contains the value, so a different bad
// value under the same key is logged again.
void ReportOnce(const std::string& line) {
    if (engine::Runtime::Current().Service<Reported>().lines.insert(line).second) engine::Log::Error(line);
}

// The saved int under key when it lies in [lo, hi]; else the default, with an error naming the key.
int rangedInt(const std::string& key, int def, int lo, int hi) {
    // Only the result is replaced: the bad number stays in the store until a setter writes over
    // it.
    const int v = Prefs().GetInt(key, def);
    if (v >= lo && v <= hi) return v;
    ReportOnce("PlayerPrefsKey: saved \"" + key + "\" is " + std::to_string(v) + ", outside " + std::to_string(lo) +
               " to " + std::to_string(hi) + "; it reads as " + std::to_string(def));
    return def;
}

// A balance below 0 cannot come from play (every spend checks it first): it is kept under its backup
// key and reads as 0, so that what the game reads is what it counts from.
int balance(const char* key, const char* backupKey, int def) {
    const int v = Prefs().GetInt(key, def);
    if (v >= 0) return v;
    // The backup is written before the key is reset, so the old number is not lost. With -50
    // saved, the backup holds "-50", the key holds 0, and later reads take the early return above
    // without logging again.
    Prefs().SetString(backupKey, std::to_string(v));
    Prefs().SetInt(key, 0);
    engine::Log::Error(std::string("PlayerPrefsKey: saved \"") + key + "\" is " + std::to_string(v) +
                       ", below 0; it is kept under \"" + backupKey + "\" and reads as 0");
    return 0;
}

// Adds a signed change to the repaired balance and cuts the result at 0: 200 with a change of -300
// stores 0, not -100. The shortfall is not reported, so a caller that spends must compare the
// price with the balance first. The event comes after the write so that listeners read the new
// balance.
void addBalance(const char* key, const char* backupKey, int def, int delta, engine::Event<>& changed) {
    long long sum = static_cast<long long>(balance(key, backupKey, def)) + delta;
    Prefs().SetInt(key, saturate(std::max(0LL, sum)));
    if (changed.HasListeners()) changed.Invoke();
}
}  // namespace

// Reading does not store the default 200, so the add below must name the same one: on a fresh
// store, adding 50 has to give 250.
int PlayerPrefsKey::GetGameCoins() { return balance(Key::GameCoins, GameCoinsBackupKey, 200); }
void PlayerPrefsKey::AddGameCoins(int Coins) { addBalance(Key::GameCoins, GameCoinsBackupKey, 200, Coins, OnCoinChanged); }
int PlayerPrefsKey::GetGameGems() { return balance(Key::GameGems, GameGemsBackupKey, 0); }
void PlayerPrefsKey::AddGameGems(int Gems) { addBalance(Key::GameGems, GameGemsBackupKey, 0, Gems, OnGemChanged); }

std::string PlayerPrefsKey::UserName() { return Prefs().GetString(Key::UserName, ""); }
void PlayerPrefsKey::SetUserName(const std::string& value) { Prefs().SetString(Key::UserName, value); }
// A missing key reads as true, and any stored number other than 0 reads as false.
bool PlayerPrefsKey::UserGender() { return Prefs().GetInt(Key::UserGender, 0) == 0; }
void PlayerPrefsKey::SetUserGender(bool value) { Prefs().SetInt(Key::UserGender, value ? 0 : 1); }
float PlayerPrefsKey::MusicValue() { return Prefs().GetFloat(Key::MusicValue, 1.0f); }
void PlayerPrefsKey::SetMusicValue(float value) { Prefs().SetFloat(Key::MusicValue, value); }
float PlayerPrefsKey::SoundValue() { return Prefs().GetFloat(Key::SoundValue, 1.0f); }
void PlayerPrefsKey::SetSoundValue(float value) { Prefs().SetFloat(Key::SoundValue, value); }
int PlayerPrefsKey::GameQuality() { return Prefs().GetInt(Key::GameQuality, 1); }
void PlayerPrefsKey::SetGameQuality(int value) { Prefs().SetInt(Key::GameQuality, value); }
// A stored 0 is within the range and stays 0; a stored -3 or 10001 reads as 1, the default. The
// setter does not check, so a level above the limit is written but reads back as 1.
int PlayerPrefsKey::PlayerLevel() { return rangedInt(Key::PlayerLevel, 1, 0, kMaxStoredLevel); }
void PlayerPrefsKey::SetPlayerLevel(int value) { Prefs().SetInt(Key::PlayerLevel, value); }
float PlayerPrefsKey::PlayerCurrentExp() { return Prefs().GetFloat(Key::PlayerCurrentExp, 1.0f); }
void PlayerPrefsKey::SetPlayerCurrentExp(float value) { Prefs().SetFloat(Key::PlayerCurrentExp, value); }
int PlayerPrefsKey::KillEnemy() { return Prefs().GetInt(Key::KillEnemy, 0); }
void PlayerPrefsKey::SetKillEnemy(int value) { Prefs().SetInt(Key::KillEnemy, value); }
int PlayerPrefsKey::QuestPoint() { return Prefs().GetInt(Key::QuestPoint, 0); }
void PlayerPrefsKey::SetQuestPoint(int value) { Prefs().SetInt(Key::QuestPoint, value); }
int PlayerPrefsKey::QuestNew() { return Prefs().GetInt(Key::QuestNew, 0); }
void PlayerPrefsKey::SetQuestNew(int value) { Prefs().SetInt(Key::QuestNew, value); }
float PlayerPrefsKey::PlayerSkillExp() { return Prefs().GetFloat(Key::PlayerSkillExp, 0.0f); }
void PlayerPrefsKey::SetPlayerSkillExp(float value) { Prefs().SetFloat(Key::PlayerSkillExp, value); }
int PlayerPrefsKey::CurrentPlayer() { return Prefs().GetInt(Key::CurrentPlayer, 0); }
void PlayerPrefsKey::SetCurrentPlayer(int value) { Prefs().SetInt(Key::CurrentPlayer, value); }
int PlayerPrefsKey::CreatureKills(std::string_view creatureName) {
    return Prefs().GetInt(std::string(Key::CreatureKill) + std::string(creatureName), 0);
}
void PlayerPrefsKey::SetCreatureKills(std::string_view creatureName, int value) {
    Prefs().SetInt(std::string(Key::CreatureKill) + std::string(creatureName), value);
}
std::string PlayerPrefsKey::SceneSavePositionKey(int mapId) { return indexed(Key::SceneSavePosition, mapId); }

// Runs without the component or its asset and then gives 100 silently; Start logs the missing
// asset. An asset value of 0 is refused as well, since the range begins at 1.
int PlayerPrefsKey::DefaultHealth() {
    if (!instance || !instance->DefaultHealthVar) return 100;
    const int v = instance->DefaultHealthVar->Value;
    if (v >= 1 && v <= kMaxDefaultHealth) return v;
    ReportOnce("PlayerPrefsKey: the DefaultHealth asset holds " + std::to_string(v) + ", outside 1 to " +
               std::to_string(kMaxDefaultHealth) + "; base health falls back to 100");
    return 100;
}

// Unlike base health, 0 is accepted here. NaN and infinite values fall back to 10.
float PlayerPrefsKey::DefaultAttack() {
    if (!instance || !instance->DefaultAttackVar) return 10.0f;
    const float v = instance->DefaultAttackVar->Value;
    if (std::isfinite(v) && v >= 0 && v <= kMaxDefaultAttack) return v;
    ReportOnce("PlayerPrefsKey: the DefaultAttack asset holds " + engine::FloatToString(v) + ", outside 0 to " +
               engine::FloatToString(kMaxDefaultAttack) + "; base attack falls back to 10");
    return 10.0f;
}

// At the highest level that can be read, 10000, the result is 7199640, which a float still holds
// exactly.
float PlayerPrefsKey::MaxExp() { return static_cast<float>(PlayerLevelExp(PlayerLevel())); }

// Level 1 gives 360 and level 2 gives 1080. The early return keeps level 0 from giving -360, and
// the wide product is saturated because callers may pass a level beyond the stored range.
int PlayerPrefsKey::PlayerLevelExp(int level) {
    if (level <= 0) return 0;
    return saturate(720LL * level - 360);
}

std::string PlayerPrefsKey::ExperienceTextString() {
    return engine::FloatToString(PlayerCurrentExp()) + " / " + engine::FloatToString(MaxExp());
}

int PlayerPrefsKey::GetAttributeLevel(int id) { return rangedInt(indexed(Key::AttLevel, id), 1, 0, kMaxAttributeLevel); }

// Starts from the checked level, so a stored -4, which reads as 1, becomes 2.
void PlayerPrefsKey::UpgradeAttribute(int id) {
    // Capped where reading stops, so that an upgrade never reads back as the default.
    Prefs().SetInt(indexed(Key::AttLevel, id), std::min(GetAttributeLevel(id) + 1, kMaxAttributeLevel));
}

// A never upgraded attribute has level 1 and costs 20; entry 0 applies only to a stored level 0.
// Level 20 is cut to index 14 and costs 2500.
int PlayerPrefsKey::GetAttUpgradeCoins(int level) {
    constexpr int count = static_cast<int>(std::size(AttributesUpgradeCoins));
    if (level < 0) {
        // Only a tampered store gets here; price it as the table's first entry instead of reading before it.
        engine::Log::Error("PlayerPrefsKey: attribute level " + std::to_string(level) + " is below 0");
        return AttributesUpgradeCoins[0];
    }
    return AttributesUpgradeCoins[std::min(level, count - 1)];
}

// A fresh game with the fallback base gives 3 + 15 + 100 = 118.
int PlayerPrefsKey::MaxHealth() {
    return saturate(3LL * GetAttributeLevel(Attribute::Health) + 15LL * PlayerLevel() + DefaultHealth());
}

float PlayerPrefsKey::MaxAttack() {
    // The level step is an integer sum added to the float total.
    const float levelStep = static_cast<float>(static_cast<long long>(PlayerLevel()) + 2);
    // A fresh game gives (10 + 1) + 3 = 14. Float sums depend on their grouping, so regrouping the
    // terms could change the last digits for a fractional base attack.
    return (DefaultAttack() + static_cast<float>(GetAttributeLevel(Attribute::Attack))) + levelStep;
}

// A fresh game gives 1 + 0.005 + 0 = 1.005. A stored level of 0 makes the last term -0.005.
float PlayerPrefsKey::MaxSpeed() {
    const float step = 0.005f;
    return 1.0f + step * static_cast<float>(GetAttributeLevel(Attribute::Speed)) +
           step * static_cast<float>(static_cast<long long>(PlayerLevel()) - 1);
}

void PlayerPrefsKey::UnlockMap(int mapId) { Prefs().SetInt(indexed(Key::Map, mapId), 1); }
int PlayerPrefsKey::GetMapState(int mapId) { return Prefs().GetInt(indexed(Key::Map, mapId), 0); }

// The comma separates the numbers, so a decimal comma inside one would break the text into more
// than three parts and the readers would refuse it.
void PlayerPrefsKey::SaveVector3AsString(std::string_view key, engine::Vector3 value) {
    Prefs().SetString(key, engine::FloatToString(value.x) + "," + engine::FloatToString(value.y) + "," +
                               engine::FloatToString(value.z));
}

// A missing key reads as empty text and gives nothing, so a caller can tell "no saved position"
// from a saved zero vector. LoadVector3FromString cannot tell them apart and does not check for
// finite numbers.
std::optional<engine::Vector3> PlayerPrefsKey::TryLoadVector3FromString(std::string_view key) {
    const std::optional<engine::Vector3> v = parseVector3(Prefs().GetString(key, ""));
    if (!v || !std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z)) return std::nullopt;
    return v;
}

engine::Vector3 PlayerPrefsKey::LoadVector3FromString(std::string_view key) {
    return parseVector3(Prefs().GetString(key, "0,0,0")).value_or(engine::Vector3{});
}

// A further copy returns before touching instance, which goes on pointing at the copy that stays.
// KeepAcrossLoads is what keeps the base values available after a scene change.
void PlayerPrefsKey::Awake() {
    // Copies being destroyed no longer count: two copies woken in one scene leave the later one alive,
    // so the layer never ends up without its base values.
    if (engine::FindObjectsOfType<PlayerPrefsKey>().size() > 1) {
        engine::Destroy(sceneObject());
        return;
    }
    engine::KeepAcrossLoads(sceneObject());
    instance = this;
}

void PlayerPrefsKey::Start() {
    if (instance != this) return;
    if (!DefaultHealthVar) engine::Log::Error("PlayerPrefsKey: DefaultHealthVar is not set; base health falls back to 100");
    if (!DefaultAttackVar) engine::Log::Error("PlayerPrefsKey: DefaultAttackVar is not set; base attack falls back to 10");
}

std::string PlayerPrefsKey::SkillRecordKey(int i) { return indexed(Key::PlayerSkill, i); }

// Works in three steps: collect the records to carry over, write the current list followed by
// them, delete what is left. Collecting must come first because the writes reuse the same indices.
// With Bite, Roar, Dash, Dash stored and a list of only Bite, the result is Bite, Roar, Dash, and
// index 3 is deleted.
void PlayerPrefsKey::SaveSkills(const PlayerSkills& skills) {
    // Every animal saves under the same keys: what another animal learned must survive this save.
    std::vector<std::string> carried;
    int saved = 0;
    // Counting stops at the first missing key, so the records must stay without gaps from index 0.
    for (; Prefs().HasKey(SkillRecordKey(saved)); ++saved) {
        std::string text = Prefs().GetString(SkillRecordKey(saved), "");
        const auto record = SkillRecord::Parse(text);
        // A skill in the current list is written from that list, so its old record is dropped, as
        // is text that does not parse.
        if (!record || skills.GetSkillIndexByName(record->name) >= 0) continue;
        // Parsing again cannot fail here: only texts that parsed once enter carried. The first
        // record of a name wins.
        const bool seen = std::any_of(carried.begin(), carried.end(), [&](const std::string& t) {
            return SkillRecord::Parse(t)->name == record->name;
        });
        if (!seen) carried.push_back(std::move(text));
    }
    const float now = engine::Time::time();
    int i = 0;
    for (const Skill& skill : skills.skills) Prefs().SetString(SkillRecordKey(i++), SkillRecord::Format(skill, now));
    // Carried records go back as their original text, since there is no Skill object here to
    // format them from.
    for (const std::string& text : carried) Prefs().SetString(SkillRecordKey(i++), text);
    // Does nothing when the new list is as long as the old one or longer. Otherwise, leftover
    // records would be counted and perhaps carried over by the next save.
    for (; i < saved; ++i) Prefs().DeleteKey(SkillRecordKey(i));
}

}  // namespace game
