/*
 * Runs a daily sign-in whose lasting state is two saved preferences: a streak counter, which
 * doubles as the index of the current reward, and the date of the last claim. At start the stored
 * values are repaired, then the streak is checked against today. A claim picks the reward by the
 * counter, pays it, stores the date and the advanced counter, saves, and only then tells the
 * listeners. Dates are compared as whole day numbers, so the time of day plays no part.
 */
#include "Script/Items/DailyRewardSystem.h"

#include <climits>
#include <cstdio>

#include "Script/AI/SpawnManager.h"
#include "Script/Items/EnhancedInventory.h"
#include "Script/Items/ItemManager.h"
#include "Script/Items/SavedValue.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/AudioManager.h"
#include "engine/core/Runtime.h"
#include "engine/util/Format.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"

namespace game {
namespace {
engine::PreferenceStore& Prefs() { return engine::Runtime::Current().prefs(); }

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap years only when divisible by 400: 2000 and 2024 have a 29 February,
    // 1900 has none.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The order of the tests matters: DaysInMonth uses the month as a table index, so it may only be
// reached once the month is known to be 1 to 12.
bool ValidDate(int y, int m, int d) { return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m); }
bool ValidTime(int h, int min, int s) { return h >= 0 && h <= 23 && min >= 0 && min <= 59 && s >= 0 && s <= 59; }

// Holds one backup per key, so a later bad value replaces an earlier one. It has to run before the
// caller overwrites or deletes the original.
void KeepBackup(std::string_view key, std::string_view backupKey, const std::string& raw, std::string_view why) {
    Prefs().SetString(backupKey, raw);
    engine::Log::Error("DailyRewardSystem: \"" + std::string(key) + "\" " + std::string(why) + " (\"" + raw +
                       "\"); it is kept under \"" + std::string(backupKey) + "\"");
}
}  // namespace

// The position in the list selects the reward, not the field "day", so entries must stay in day
// order: index 0 is day 1. The list is built on first use, and Awake works on a copy of it.
const std::vector<DailyReward>& DailyRewardSystem::BuiltInRewards() {
    static const std::vector<DailyReward> rewards = {
        {.day = 1, .rewardName = "新手礼包", .description = "欢迎来到游戏！",
         .items = {{.itemId = 1001, .quantity = 3}, {.itemId = 1021, .quantity = 2}}, .coins = 100},
        {.day = 2, .rewardName = "金币礼包", .description = "获得额外金币！",
         .items = {{.itemId = 1011, .quantity = 2}, {.itemId = 1001, .quantity = 2}}, .coins = 200},
        {.day = 3, .rewardName = "治疗礼包", .description = "恢复你的生命力！",
         .items = {{.itemId = 1021, .quantity = 5}, {.itemId = 4001, .quantity = 3}}, .coins = 150},
        {.day = 4, .rewardName = "进阶礼包", .description = "更强大的道具！",
         .items = {{.itemId = 1002, .quantity = 2}, {.itemId = 1012, .quantity = 1}, {.itemId = 4002, .quantity = 1}},
         .coins = 300, .gems = 5},
        {.day = 5, .rewardName = "功能礼包", .description = "特殊效果道具！",
         .items = {{.itemId = 2003, .quantity = 1}, {.itemId = 2004, .quantity = 1}, {.itemId = 1002, .quantity = 1}},
         .coins = 250, .gems = 8},
        {.day = 6, .rewardName = "豪华礼包", .description = "丰厚的奖励！",
         .items = {{.itemId = 1003, .quantity = 1}, {.itemId = 1013, .quantity = 1}, {.itemId = 4003, .quantity = 1},
                   {.itemId = 3001, .quantity = 1}},
         .coins = 500, .gems = 15},
        {.day = 7, .rewardName = "传奇礼包", .description = "一周签到大奖！",
         .items = {{.itemId = 2001, .quantity = 1}, {.itemId = 2002, .quantity = 1}, {.itemId = 3002, .quantity = 1},
                   {.itemId = 4011, .quantity = 1}},
         .coins = 1000, .gems = 50},
    };
    return rewards;
}

void DailyRewardSystem::Awake() {
    // A second copy removes its whole object and returns before it loads rewards or touches
    // Instance.
    if (Instance) {
        engine::Destroy(sceneObject());
        return;
    }
    Instance = this;
    engine::KeepAcrossLoads(sceneObject());
    weeklyRewards = BuiltInRewards();
    engine::Log::Info(engine::Format("DailyRewardSystem: 已加载 {0} 个每日奖励", weeklyRewards.size()));
}

void DailyRewardSystem::Start() {
    // Repair comes first: CheckConsecutiveDays may write 0 over the counter, after which an
    // unreadable value could no longer be backed up.
    RepairStoredValues();
    CheckConsecutiveDays();
}

void DailyRewardSystem::OnDestroy() {
    // A rejected duplicate gets here as well; without the test it would clear the reference to the
    // surviving copy.
    if (Instance == this) Instance = nullptr;
}

long long DailyRewardSystem::DayNumber(engine::Time::Date date) {
    // Days from the civil calendar (proleptic Gregorian), 1970-01-01 being day 0.
    const long long y = date.month <= 2 ? date.year - 1 : date.year;
    // Rounds down to the 400-year block. C++ division truncates towards zero, so negative years
    // are shifted first: year -1 gives (-1 - 399) / 400 = -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Counts months from March = 0 to February = 11, matching the year shift above for January and
    // February. The leap day thus falls at the end of the counted year and does not move the other
    // months.
    const long long mp = (date.month + 9) % 12;
    // Days since 1 March. For 1 May the month index is 2, so (306 + 2) / 5 = 61, the 31 days of
    // March plus the 30 of April.
    const long long doy = (153 * mp + 2) / 5 + date.day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year block has 146097 days, and the last term moves day 0 to 1970-01-01: that date has
    // era 4 and doe 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

std::string DailyRewardSystem::DateText(engine::Time::Date date) {
    char text[32];
    // The time is a constant midnight; it is written because ParseDateText accepts only texts with
    // a time. The padding keeps the fields at the widths it reads.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d 00:00:00", date.year, date.month, date.day);
    return text;
}

std::optional<engine::Time::Date> DailyRewardSystem::ParseDateText(std::string_view view) {
    // sscanf needs a terminated string, which a string_view does not guarantee, hence the copy.
    const std::string text(view);
    // "used" receives the number of characters read through %n, which sscanf leaves out of its
    // result. Comparing it with the text's length rejects input with anything left over behind a
    // valid date.
    int y = 0, m = 0, d = 0, h = 0, min = 0, s = 0, used = 0;
    // Written by this game: year first, 24-hour time.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &y, &m, &d, &h, &min, &s, &used) == 6 &&
        used == static_cast<int>(text.size()))
        return ValidDate(y, m, d) && ValidTime(h, min, s) ? std::optional(engine::Time::Date{y, m, d}) : std::nullopt;
    // Older saves: month first, with a 12-hour time and AM/PM or a 24-hour time.
    char half[3] = {};
    used = 0;
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d %2[AMP]%n", &m, &d, &y, &h, &min, &s, half, &used) == 7 &&
        used == static_cast<int>(text.size())) {
        const std::string_view ampm(half);
        // The scan accepts any two of the letters A, M and P, such as "MA", so the marker is
        // checked here. The hour must be 1 to 12 in this form.
        if ((ampm != "AM" && ampm != "PM") || h < 1 || h > 12) return std::nullopt;
        // Hour 12 becomes 0 for the range check. PM adds nothing because the time is only
        // validated; the result holds just the date.
        return ValidDate(y, m, d) && ValidTime(h % 12, min, s) ? std::optional(engine::Time::Date{y, m, d})
                                                                : std::nullopt;
    }
    used = 0;
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &m, &d, &y, &h, &min, &s, &used) == 6 &&
        used == static_cast<int>(text.size()))
        return ValidDate(y, m, d) && ValidTime(h, min, s) ? std::optional(engine::Time::Date{y, m, d}) : std::nullopt;
    return std::nullopt;
}

int DailyRewardSystem::ConsecutiveDays() const { return Prefs().GetInt(kConsecutiveDaysKey, 0); }
void DailyRewardSystem::SetConsecutiveDays(int value) { Prefs().SetInt(kConsecutiveDaysKey, value); }

std::optional<engine::Time::Date> DailyRewardSystem::LastClaimDate() const {
    return ParseDateText(Prefs().GetString(kLastClaimDateKey, ""));
}

void DailyRewardSystem::SetLastClaimDate(engine::Time::Date date) { Prefs().SetString(kLastClaimDateKey, DateText(date)); }

// A streak outside the cycle would point at no reward and refuse every claim for good; a date that
// cannot be read counts as never claimed. Either is kept under its backup key, then repaired.
void DailyRewardSystem::RepairStoredValues() {
    auto& prefs = Prefs();
    if (prefs.HasKey(kConsecutiveDaysKey)) {
        // Asks twice with different fallbacks: a value that cannot be read as an int returns the
        // fallback both times. A single query could not tell that from a stored number that
        // happens to equal the fallback.
        const bool isInt =
            prefs.GetInt(kConsecutiveDaysKey, INT_MIN) != INT_MIN || prefs.GetInt(kConsecutiveDaysKey, INT_MAX) != INT_MAX;
        const int days = prefs.GetInt(kConsecutiveDaysKey, 0);
        if (!isInt) {
            auto number = StoredNumberText(kConsecutiveDaysKey);
            KeepBackup(kConsecutiveDaysKey, kConsecutiveDaysBackupKey,
                       number ? *number : prefs.GetString(kConsecutiveDaysKey, ""), "is not a whole number");
            // Written only after the backup above, since it replaces the bad value under the same
            // key.
            SetConsecutiveDays(0);
        } else if (days < 0 || days >= maxConsecutiveDays) {
            KeepBackup(kConsecutiveDaysKey, kConsecutiveDaysBackupKey, std::to_string(days),
                       "is outside the cycle of " + std::to_string(maxConsecutiveDays) + " days");
            // With a cycle of 7 the valid streaks are 0 to 6; a stored 7 is reset too, because a
            // claim wraps to 0 before storing.
            SetConsecutiveDays(0);
        }
    }
    if (prefs.HasKey(kLastClaimDateKey)) {
        auto number = StoredNumberText(kLastClaimDateKey);
        const std::string raw = number ? *number : prefs.GetString(kLastClaimDateKey, "");
        const auto date = raw.empty() ? std::nullopt : ParseDateText(raw);
        // Empty text is neither backed up nor deleted.
        if (!raw.empty() && !date) {
            KeepBackup(kLastClaimDateKey, kLastClaimDateBackupKey, raw, "is no date; read as never claimed");
            prefs.DeleteKey(kLastClaimDateKey);
        } else if (date && DayNumber(*date) > DayNumber(engine::Time::localNow().date) + kClockSlackDays) {
            // A clock put back a day (or a trip across time zones) keeps the claim; a date further
            // ahead cannot come from play and would block the reward until then (year 9999: for good).
            KeepBackup(kLastClaimDateKey, kLastClaimDateBackupKey, raw,
                       "is after today (" + DateText(engine::Time::localNow().date) + "); read as never claimed");
            // With today the 10th, a claim dated the 11th stays and one dated the 12th is removed.
            // Without a date, CheckConsecutiveDays then restarts the streak.
            prefs.DeleteKey(kLastClaimDateKey);
        }
    }
}

void DailyRewardSystem::CheckConsecutiveDays() {
    const long long today = DayNumber(engine::Time::localNow().date);
    const auto last = LastClaimDate();
    // Claimed yesterday or today keeps the streak; a date after today (clock set back) changes nothing.
    if (last && DayNumber(*last) >= today - 1) return;
    SetConsecutiveDays(0);
    // Listeners are told 0 even when the streak was 0 already.
    if (OnConsecutiveDaysUpdated.HasListeners()) OnConsecutiveDaysUpdated.Invoke(0);
}

bool DailyRewardSystem::CanClaimTodayReward() const {
    const auto last = LastClaimDate();
    return !last || DayNumber(*last) < DayNumber(engine::Time::localNow().date);
}

// Streak 3 gives index 3, the reward of day 4. A claim advances the streak, so afterwards this
// returns the reward of the following claim. The pointer refers into weeklyRewards and lasts only
// as long as that list is unchanged.
const DailyReward* DailyRewardSystem::GetTodayReward() const {
    if (maxConsecutiveDays <= 0) return nullptr;
    const int at = ConsecutiveDays() % maxConsecutiveDays;
    // The remainder of a negative streak is negative in C++, and the cycle may be longer than the
    // list; both end as nullptr here.
    return at >= 0 && at < static_cast<int>(weeklyRewards.size()) ? &weeklyRewards[static_cast<std::size_t>(at)] : nullptr;
}

const DailyReward* DailyRewardSystem::GetNextReward() const {
    if (maxConsecutiveDays <= 0) return nullptr;
    // Widened before adding 1 so that the largest int cannot overflow. Streak 6 gives 7 % 7 = 0,
    // so the reward after day 7 is day 1 again.
    const int at = static_cast<int>((static_cast<long long>(ConsecutiveDays()) + 1) % maxConsecutiveDays);
    return at >= 0 && at < static_cast<int>(weeklyRewards.size()) ? &weeklyRewards[static_cast<std::size_t>(at)] : nullptr;
}

std::vector<const DailyReward*> DailyRewardSystem::GetWeeklyRewards() const {
    std::vector<const DailyReward*> out;
    for (const auto& r : weeklyRewards) out.push_back(&r);
    return out;
}

bool DailyRewardSystem::ClaimTodayReward() {
    if (!CanClaimTodayReward()) {
        engine::Log::Info("今天已经领取过奖励了");
        return false;
    }
    const DailyReward* found = GetTodayReward();
    if (!found) {
        engine::Log::Error("无法获取今日奖励");
        return false;
    }
    // Works on a copy, so the reward handed to the listeners at the end stays intact even if
    // weeklyRewards changes in the meantime.
    const DailyReward reward = *found;
    if (reward.coins > 0) PlayerPrefsKey::AddGameCoins(reward.coins);
    if (reward.gems > 0) PlayerPrefsKey::AddGameGems(reward.gems);
    if (EnhancedInventory::Instance)
        for (const auto& item : reward.items) EnhancedInventory::Instance->AddItem(item.itemId, item.quantity);
    if (SpawnManager::Instance) SpawnManager::Instance->SpawnTipsEffect("DailyReward");
    if (AudioManager::main) AudioManager::main->PlaySound("DailyReward");
    SetLastClaimDate(engine::Time::localNow().date);
    int days = ConsecutiveDays() + 1;
    // Wraps at the end of the cycle: claiming with streak 2 stores 3, claiming with streak 6
    // reaches 7 and stores 0.
    if (days >= maxConsecutiveDays) days = 0;
    SetConsecutiveDays(days);
    // The inventory already flushed the payment; the claimed day goes to disk with it, so a crash
    // before the next save cannot pay the same day twice.
    Prefs().Save();
    // Both events come after the save, so a listener that asks this object sees the new streak and
    // today's claim as done.
    if (OnConsecutiveDaysUpdated.HasListeners()) OnConsecutiveDaysUpdated.Invoke(days);
    if (OnDailyRewardClaimed.HasListeners()) OnDailyRewardClaimed.Invoke(reward, days);
    engine::Log::Info(engine::Format("成功领取第{0}天奖励: {1}", days, reward.rewardName));
    return true;
}

std::string DailyRewardSystem::GetRewardPreviewText(const DailyReward* reward) const {
    if (!reward) return "";
    std::vector<std::string> lines;
    if (reward->coins > 0) lines.push_back(engine::Format("金币 x{0}", reward->coins));
    if (reward->gems > 0) lines.push_back(engine::Format("宝石 x{0}", reward->gems));
    // Items without a known template get no line, and without an item manager only coins and gems
    // are listed.
    if (ItemManager::Instance)
        for (const auto& item : reward->items)
            if (const GameItem* t = ItemManager::Instance->GetItemTemplate(item.itemId))
                lines.push_back(engine::Format("{0} x{1}", t->itemName, item.quantity));
    std::string text;
    // The line break goes in front of each line but the first, so the text does not end with one.
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

}  // namespace game
