// The daily reward's reading of its saved streak and last claim date (each text or a number): whatever
// is stored, after the start the streak lies in the cycle, the date is none or a date no later than
// tomorrow, and a date the game writes reads back the same. Today is pinned.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "Script/Items/DailyRewardSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    static fuzz::GameRuntime game;
    engine::Runtime& rt = game.Next();
    using game::DailyRewardSystem;
    static const engine::Time::LocalTime today{{2026, 12, 27}, 10, 0, 0};
    engine::Time::pinLocalNow(&today);
    // The text up to the first newline is the streak, the rest the date.
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = std::min(all.find('\n'), all.size());
    fuzz::StoreAny(rt.prefs(), DailyRewardSystem::kConsecutiveDaysKey, data, cut);
    const std::size_t rest = cut < size ? cut + 1 : size;
    fuzz::StoreAny(rt.prefs(), DailyRewardSystem::kLastClaimDateKey, data + rest, size - rest);

    const auto parsed = DailyRewardSystem::ParseDateText(all.substr(rest));
    if (parsed && DailyRewardSystem::ParseDateText(DailyRewardSystem::DateText(*parsed)) != parsed)
        fuzz::Fail("a written date reads back different");

    auto& daily = engine::SceneObject::Create("DailyRewardSystem").AddComponent<DailyRewardSystem>();
    rt.Step(0);  // its start repairs what it cannot use
    const int streak = daily.ConsecutiveDays();
    if (streak < 0 || streak >= daily.maxConsecutiveDays) fuzz::Fail("the streak lies outside the cycle");
    if (const auto last = daily.LastClaimDate();
        last && DailyRewardSystem::DayNumber(*last) > DailyRewardSystem::DayNumber(today.date) + DailyRewardSystem::kClockSlackDays)
        fuzz::Fail("a claim date far ahead survived the start");
    engine::Destroy(daily.sceneObject());
    rt.Step(0);
    engine::Time::pinLocalNow(nullptr);
    return 0;
}
