// The quest slots' reading of their saved values: the slot list "a;b;c" (or a number in its place),
// the state codes, the progress counters and the cursor. Whatever is stored, the list reads as three
// indices that write back as themselves (a negative one is replaced later, by the quest saver, alone),
// progress and cursor read 0 or more, and nothing crashes.
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "Script/PlayerPrefsQuest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    static fuzz::GameRuntime game;
    engine::Runtime& rt = game.Next();
    using game::PlayerPrefsQuest;
    // The first 24 bytes (when there) are six state codes and progress values; the rest is the list.
    constexpr int kQuests = 3;
    std::size_t used = 0;
    for (int q = 0; q < kQuests && size - used >= 8; ++q, used += 8) {
        std::int32_t state, progress;
        std::memcpy(&state, data + used, 4);
        std::memcpy(&progress, data + used + 4, 4);
        rt.prefs().SetInt(PlayerPrefsQuest::StateKey(q), state);
        rt.prefs().SetInt(PlayerPrefsQuest::ProgressKey(q), progress);
        if (q == 0) rt.prefs().SetInt(std::string(PlayerPrefsQuest::CurrentQuestIndexKey), state ^ progress);
    }
    fuzz::StoreAny(rt.prefs(), PlayerPrefsQuest::ActiveQuestListKey, data + used, size - used);
    (void)PlayerPrefsQuest::ActiveQuestList();
    for (int q = 0; q < kQuests; ++q) {
        (void)PlayerPrefsQuest::GetQuestState(q);
        if (PlayerPrefsQuest::GetQuestProgress(q) < 0) fuzz::Fail("a quest's progress reads below 0");
    }
    if (PlayerPrefsQuest::CurrentQuestIndex() < 0) fuzz::Fail("the cursor reads below 0");
    // What the slots write reads back as the same slots.
    const auto slots = PlayerPrefsQuest::ActiveQuestList();
    PlayerPrefsQuest::SetActiveQuestList(slots);
    if (PlayerPrefsQuest::ActiveQuestList() != slots) fuzz::Fail("written slots read back different");
    return 0;
}
