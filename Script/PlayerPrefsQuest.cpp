/*
 * Stores and reads back the state of the quests: which three are shown in the slots, where the
 * cursor stands, and a state code and counter for each quest. The setters write what they are
 * given, and the readers check it and fall back to a default with an error when it cannot be used.
 * Errors about the cursor, states and counters go through a set held for the run, so each distinct
 * message appears once. A damaged slot list is also copied under a backup key before the defaults
 * are shown.
 */
#include "Script/PlayerPrefsQuest.h"

#include <charconv>
#include <set>
#include <vector>

#include "Script/Items/SavedValue.h"
#include "engine/core/Runtime.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"

namespace game {
namespace {
engine::PreferenceStore& Prefs() { return engine::Runtime::Current().prefs(); }

// A whole decimal number and nothing else.
bool ParseInt(std::string_view text, int& out) {
    // The number must use up the whole text: "12" and "-1" pass; "12a", "+3", " 3" and a number
    // too large for int fail. For "12a", out has already become 12 when false is returned, so
    // callers must not use it after a failure.
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}
// The bad saved values reported in this run: the state codes are read on every quest message, and one
// error per key and value says it.
struct Reported {
    std::set<std::string> lines;
};
// Asking also marks the line as reported, so call it only when the line is logged on true.
bool FirstReport(const std::string& line) { return engine::Runtime::Current().Service<Reported>().lines.insert(line).second; }
}  // namespace

// A negative cursor is replaced in the result only, not in the store. No upper limit is checked
// here, so the caller has to compare the index with its number of quests.
int PlayerPrefsQuest::CurrentQuestIndex() {
    const std::string key(CurrentQuestIndexKey);
    const int value = Prefs().GetInt(key, DefaultCurrentQuestIndex);
    if (value >= 0) return value;
    if (const std::string line = "PlayerPrefsQuest: saved \"" + key + "\" is " + std::to_string(value) +
                                 "; the cursor starts from " + std::to_string(DefaultCurrentQuestIndex);
        FirstReport(line))
        engine::Log::Error(line);
    return DefaultCurrentQuestIndex;
}

void PlayerPrefsQuest::SetCurrentQuestIndex(int value) { Prefs().SetInt(std::string(CurrentQuestIndexKey), value); }

namespace {
// Keeps a damaged slot list under the backup key; an earlier kept one is never written over.
std::string KeepSlotListBackup(const std::string& raw) {
    const std::string backup(PlayerPrefsQuest::ActiveQuestListBackupKey);
    // The first damaged list is stored. A damaged list stays under its own key until a new one is
    // set, so later reads come here again, find the same text and reach the last return. The
    // returned text is the tail of the caller's error message.
    if (!Prefs().HasKey(backup)) Prefs().SetString(backup, raw);
    else if (Prefs().GetString(backup, "") != raw) return "; an earlier damaged list stays kept under \"" + backup + "\"";
    return "; the saved value is kept under \"" + backup + "\"";
}
}  // namespace

// Reads the store anew at each call and returns a reference to the shared member array. The next
// call overwrites that array, so copy it if the old slots are still needed.
const std::array<int, 3>& PlayerPrefsQuest::ActiveQuestList() {
    const std::string key(ActiveQuestListKey);
    const std::string def(DefaultActiveQuestList);
    std::array<int, 3> slots{0, 1, 2};
    // Readable text comes back the same whichever default is passed. Two different answers mean
    // that the default was returned although the key exists, so the value is not text. One probe
    // would not do, because the saved text could itself be "?".
    if (Prefs().HasKey(key) && Prefs().GetString(key, "?") != Prefs().GetString(key, "!")) {
        // Stored as a number or as bytes the store cannot read as text: it reads as the default.
        const auto raw = StoredNumberText(key);
        // The number's text is preferred; the raw bytes are asked for only without one. If neither
        // is there, no backup is made.
        const auto bytes = raw ? raw : Prefs().UnreadableBytes(key);
        engine::Log::Error("PlayerPrefsQuest: saved \"" + key + "\" is " + (raw ? "the number " + *raw : "not text") +
                           ", not a slot list; the slots show " + def + (bytes ? KeepSlotListBackup(*bytes) : ""));
        currentQuestListIndex = slots;
        return currentQuestListIndex;
    }
    const std::string saved = Prefs().GetString(key, def);
    std::vector<std::string_view> parts;
    std::string_view rest(saved);
    // Empty pieces count, so "0;1;2;" has four parts and is refused.
    while (true) {
        auto at = rest.find(';');
        parts.push_back(rest.substr(0, at));
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + 1);
    }
    bool good = parts.size() == slots.size();
    // The count is checked first, which keeps parts[s] in range, and the loop ends at the first
    // part that fails.
    for (std::size_t s = 0; good && s < slots.size(); ++s) good = ParseInt(parts[s], slots[s]);
    if (!good) {
        engine::Log::Error("PlayerPrefsQuest: saved \"" + key + "\" is \"" + saved + "\", not three quest indices; the slots show " +
                           def + KeepSlotListBackup(saved));
        // The reset is needed because parsing fills slots as it goes: "5;x;7" has already put 5 in
        // the first slot, and the result would be 5, 1, 2.
        slots = {0, 1, 2};
    } else if (slots[0] == slots[1] || slots[1] == slots[2] || slots[0] == slots[2]) {
        // Repeated quests are only logged; "4;4;2" is shown as saved.
        engine::Log::Info("PlayerPrefsQuest: saved \"" + key + "\" is \"" + saved + "\": more than one slot shows the same quest");
    }
    currentQuestListIndex = slots;
    return currentQuestListIndex;
}

// The slots 3, 1, 4 are stored as "3;1;4", with no separator at the end because the reader would
// count a fourth part. Only the store changes here; the shared array follows at the next
// ActiveQuestList call.
void PlayerPrefsQuest::SetActiveQuestList(const std::array<int, 3>& slots) {
    std::string text;
    for (std::size_t s = 0; s < slots.size(); ++s) text += (s ? ";" : "") + std::to_string(slots[s]);
    Prefs().SetString(std::string(ActiveQuestListKey), text);
}

std::string PlayerPrefsQuest::StateKey(int questIndex) { return std::string(QuestStateKeyPrefix) + std::to_string(questIndex); }
std::string PlayerPrefsQuest::ProgressKey(int questIndex) {
    return std::string(QuestProgressKeyPrefix) + std::to_string(questIndex);
}
// Numbered by slot, unlike the state and progress keys, which are numbered by quest index.
std::string PlayerPrefsQuest::NewKey(int slot) { return std::string(QuestNewKeyPrefix) + std::to_string(slot); }

// A quest with no saved code reads as 0, waiting to start.
quest::QuestState PlayerPrefsQuest::GetQuestState(int questIndex) {
    const std::string key = StateKey(questIndex);
    const int code = Prefs().GetInt(key, 0);
    switch (code) {
        case 0: return quest::QuestState::WaitingToStart;
        case 1: return quest::QuestState::Active;
        case 2: return quest::QuestState::Successful;
        case 3: return quest::QuestState::Disabled;
        default:
            // The game writes only 0 to 3; any other code keeps the quest out of play as the saves
            // always read it, and says so.
            if (const std::string line = "PlayerPrefsQuest: saved \"" + key + "\" is " + std::to_string(code) +
                                         ", not a state code; the quest reads as disabled";
                FirstReport(line))
                engine::Log::Error(line);
            return quest::QuestState::Disabled;
    }
}

// The code is not checked: anything outside 0 to 3 is stored and then reads as disabled. StateCode
// gives the matching code for a state.
void PlayerPrefsQuest::SetQuestStateCode(int questIndex, int code) { Prefs().SetInt(StateKey(questIndex), code); }

// Several states share a code, so a saved state may read back differently: Abandoned is stored as
// 3 and returns as Disabled. States not named here become 0 and return as waiting to start.
int PlayerPrefsQuest::StateCode(quest::QuestState state) {
    switch (state) {
        case quest::QuestState::Active: return 1;
        case quest::QuestState::Successful: return 2;
        case quest::QuestState::Abandoned:
        case quest::QuestState::Disabled: return 3;
        default: return 0;
    }
}

// A negative counter reads as 0 while the store keeps it until the next SetQuestProgress, so
// adding to the result counts up from 0.
int PlayerPrefsQuest::GetQuestProgress(int questIndex) {
    const std::string key = ProgressKey(questIndex);
    const int value = Prefs().GetInt(key, 0);
    if (value >= 0) return value;
    if (const std::string line = "PlayerPrefsQuest: saved \"" + key + "\" is " + std::to_string(value) + "; the counter starts from 0";
        FirstReport(line))
        engine::Log::Error(line);
    return 0;
}

void PlayerPrefsQuest::SetQuestProgress(int questIndex, int value) { Prefs().SetInt(ProgressKey(questIndex), value); }

}  // namespace game
