/*
 * Drives the daily reward through simulated calendar days and checks what each claim pays, refuses
 * and saves. StartDay stands for one launch of the game: it commits the store, rebuilds the
 * systems, sets the date and steps one frame, so that a streak reaches the next day only through
 * the saved values. Two listeners record the announced streaks and the days paid, and the tests
 * compare those lists with the saved keys, the log and the player's coins, gems and bag. The later
 * tests put damaged or older saved values in place before the start, then check the parsing and
 * preview helpers directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Script/Items/ItemsFixture.h"

using game::DailyRewardSystem;

namespace {

// One run of the game per simulated day: the systems are made afresh on the same saved store, and the
// streak check runs on their first frame.
class DailyTest : public items_test::ItemsFixture {
protected:
    // Begins one simulated day and returns that day's system. Pass restart = false when the caller
    // has already restarted and filled the store itself.
    DailyRewardSystem& StartDay(int year, int month, int day, bool restart = true) {
        if (restart) {
            // The commit must precede the restart, because the new systems know the previous claim
            // only from the store.
            prefs().Save();
            Restart();
        }
        // The date has to be set before the first frame, when the streak check compares it with
        // the last claim.
        SetToday(year, month, day);
        streakEvents.clear();
        claimed.clear();
        Bag("");
        DailyRewardSystem& daily = Daily();
        engine::Ref<DailyRewardSystem> owner(daily);
        // The listeners go on after the system exists but before Step(), or the streak announced
        // on the first frame would be missed.
        DailyRewardSystem::OnConsecutiveDaysUpdated.AddListener(owner, [this](int d) { streakEvents.push_back(d); });
        DailyRewardSystem::OnDailyRewardClaimed.AddListener(owner,
                                                            [this](const game::DailyReward& r, int) { claimed.push_back(r.day); });
        Step();
        return daily;
    }
    // Both lists are emptied by StartDay, so they hold only the events of the current day.
    std::vector<int> streakEvents;
    std::vector<int> claimed;
};

TEST_F(DailyTest, a_first_claim_pays_day_one_and_a_second_claim_that_day_is_refused) {
    DailyRewardSystem& daily = StartDay(2026, 12, 27);
    // The starting streak is announced even when nothing has been claimed yet, with the value 0.
    EXPECT_EQ(streakEvents, (std::vector<int>{0}));
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "DailyRewardSystem: 已加载 7 个每日奖励"));
    const int coins = game::PlayerPrefsKey::GetGameCoins();
    auto& bag = *game::EnhancedInventory::Instance;
    // Counted before the claim because a new bag already holds starter potions; the test measures
    // the difference of 3.
    const int potions = bag.GetItemCount(1001);
    ASSERT_TRUE(daily.ClaimTodayReward());
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), coins + 100);
    EXPECT_EQ(bag.GetItemCount(1001), potions + 3);
    EXPECT_EQ(daily.ConsecutiveDays(), 1);
    EXPECT_EQ(prefs().GetString(DailyRewardSystem::kLastClaimDateKey, ""), "2026-12-27 00:00:00");
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "成功领取第1天奖励: 新手礼包"));

    // The refusal changes neither the streak nor the list of paid days, so one claim event is all
    // the day produces.
    EXPECT_FALSE(daily.ClaimTodayReward());
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "今天已经领取过奖励了"));
    EXPECT_EQ(daily.ConsecutiveDays(), 1);
    EXPECT_EQ(claimed, (std::vector<int>{1}));
}

// Eight days in a row across a month end walk days 1 to 7 and start over; day 7 pays 1000 coins and
// 50 gems and wraps the streak to 0.
TEST_F(DailyTest, consecutive_days_walk_the_cycle_and_wrap_after_day_seven) {
    const engine::Time::Date dates[] = {{2026, 12, 28}, {2026, 12, 29}, {2026, 12, 30}, {2026, 12, 31},
                                        {2027, 1, 1},   {2027, 1, 2},   {2027, 1, 3},   {2027, 1, 4}};
    std::vector<int> days;
    for (const auto& date : dates) {
        DailyRewardSystem& daily = StartDay(date.year, date.month, date.day);
        const int gems = game::PlayerPrefsKey::GetGameGems();
        ASSERT_TRUE(daily.ClaimTodayReward());
        // The list was emptied for this day, so its first entry is the day just paid; at() throws
        // if the claim raised no event.
        days.push_back(claimed.at(0));
        if (claimed.at(0) == 7) EXPECT_EQ(game::PlayerPrefsKey::GetGameGems(), gems + 50);
    }
    EXPECT_EQ(days, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1}));
    // The message carries the streak as it stands after the claim, so the seventh day's reward is
    // logged with 0. The line is still found after the eighth day because StartDay does not clear
    // the log.
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "成功领取第0天奖励: 传奇礼包"));
}

TEST_F(DailyTest, a_missed_day_restarts_the_cycle_at_day_one) {
    StartDay(2026, 12, 1).ClaimTodayReward();
    StartDay(2026, 12, 2).ClaimTodayReward();
    // From the 2nd to the 4th is a gap of two days, so the streak of 2 falls to 0 at the start,
    // before any claim.
    DailyRewardSystem& late = StartDay(2026, 12, 4);
    EXPECT_EQ(late.ConsecutiveDays(), 0);
    EXPECT_EQ(streakEvents, (std::vector<int>{0}));
    ASSERT_TRUE(late.ClaimTodayReward());
    EXPECT_EQ(claimed, (std::vector<int>{1}));
}

// A clock set back never pays twice: after a claim on the 10th, neither the 9th nor the 10th again
// allow one, and the streak stays; the 11th does.
TEST_F(DailyTest, a_clock_that_goes_backwards_never_pays_a_second_reward) {
    StartDay(2026, 12, 9).ClaimTodayReward();
    StartDay(2026, 12, 10).ClaimTodayReward();
    DailyRewardSystem& back = StartDay(2026, 12, 9);
    EXPECT_FALSE(back.ClaimTodayReward());
    EXPECT_EQ(back.ConsecutiveDays(), 2);
    // The date moves without a restart here, so the same running system must judge each claim by
    // the current day.
    SetToday(2026, 12, 10);
    EXPECT_FALSE(back.ClaimTodayReward());
    SetToday(2026, 12, 11);
    ASSERT_TRUE(back.ClaimTodayReward());
    // Only the claim on the 11th raised an event: the streak of 2 was kept, so it pays day 3.
    EXPECT_EQ(claimed, (std::vector<int>{3}));
}

// Saved values the game cannot read are kept under their backup keys and repaired: a streak outside
// the cycle would refuse every claim for good, and an unreadable date counts as never claimed.
// Dates in the older month-first forms are still read.
TEST_F(DailyTest, unreadable_saved_values_are_kept_and_repaired_and_old_date_forms_read) {
    // One saved state and its expected outcome. A null backupKey marks values that are accepted as
    // they are.
    struct Case {
        const char* name;
        std::function<void(engine::PreferenceStore&)> store;
        int streakAfterStart;
        bool canClaim;
        const char* backupKey;
        const char* backup;
    };
    using P = engine::PreferenceStore;
    const Case cases[] = {
        {"streak past the cycle", [](P& p) { p.SetInt("DailyReward_ConsecutiveDays", 9); }, 0, true,
         "DailyReward_ConsecutiveDays_Backup", "9"},
        {"negative streak", [](P& p) { p.SetInt("DailyReward_ConsecutiveDays", -2); }, 0, true,
         "DailyReward_ConsecutiveDays_Backup", "-2"},
        {"streak as text", [](P& p) { p.SetString("DailyReward_ConsecutiveDays", "three"); }, 0, true,
         "DailyReward_ConsecutiveDays_Backup", "three"},
        {"date garbage",
         [](P& p) {
             // The streak of 3 is sound by itself; it still falls to 0 because its date cannot be
             // read.
             p.SetInt("DailyReward_ConsecutiveDays", 3);
             p.SetString("DailyReward_LastClaimDate", "31/31/31");
         },
         0, true, "DailyReward_LastClaimDate_Backup", "31/31/31"},
        // Today is 2026-12-27. A date further ahead than a clock put back a day cannot come from play.
        {"date in the year 9999",
         [](P& p) {
             p.SetInt("DailyReward_ConsecutiveDays", 3);
             p.SetString("DailyReward_LastClaimDate", "9999-12-31 00:00:00");
         },
         0, true, "DailyReward_LastClaimDate_Backup", "9999-12-31 00:00:00"},
        {"date next year",
         [](P& p) {
             p.SetInt("DailyReward_ConsecutiveDays", 3);
             p.SetString("DailyReward_LastClaimDate", "2027-12-27 00:00:00");
         },
         0, true, "DailyReward_LastClaimDate_Backup", "2027-12-27 00:00:00"},
        {"date tomorrow: a clock put back a day keeps the claim",
         [](P& p) {
             p.SetInt("DailyReward_ConsecutiveDays", 3);
             p.SetString("DailyReward_LastClaimDate", "2026-12-28 00:00:00");
         },
         3, false, nullptr, nullptr},
        {"old 12-hour form, yesterday",
         [](P& p) {
             // 12:00:00 AM is midnight at the start of the 26th, one day before today, so the
             // streak of 3 continues and day 4 is paid.
             p.SetInt("DailyReward_ConsecutiveDays", 3);
             p.SetString("DailyReward_LastClaimDate", "12/26/2026 12:00:00 AM");
         },
         3, true, nullptr, nullptr},
        {"old 24-hour form, today",
         [](P& p) {
             p.SetInt("DailyReward_ConsecutiveDays", 3);
             p.SetString("DailyReward_LastClaimDate", "12/27/2026 00:00:00");
         },
         3, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The restart comes before the wipe and the new values, so the systems made by StartDay
        // are the first to read them.
        Restart();
        prefs().DeleteAll();
        c.store(prefs());
        // Cleared for each case so that an error logged by an earlier one cannot satisfy the check
        // below.
        logLines.clear();
        DailyRewardSystem& daily = StartDay(2026, 12, 27, false);
        EXPECT_EQ(daily.ConsecutiveDays(), c.streakAfterStart);
        EXPECT_EQ(daily.CanClaimTodayReward(), c.canClaim);
        if (c.backupKey) {
            EXPECT_EQ(prefs().GetString(c.backupKey, ""), c.backup);
            EXPECT_TRUE(LoggedContaining(std::string("DailyRewardSystem: \"")));
        }
        if (c.canClaim) {
            claimed.clear();
            ASSERT_TRUE(daily.ClaimTodayReward());
            // The day paid is one past the streak: 0 pays day 1 and 3 pays day 4.
            EXPECT_EQ(claimed, (std::vector<int>{c.streakAfterStart + 1}));
        }
    }
}

TEST_F(DailyTest, the_preview_lists_coins_gems_and_item_names) {
    DailyRewardSystem& daily = StartDay(2026, 12, 27);
    // Index 3 is day 4. Coins, gems and items each take a line, with no line break after the last.
    EXPECT_EQ(daily.GetRewardPreviewText(&daily.weeklyRewards[3]), "金币 x300\n宝石 x5\n中型经验药水 x2\n中金币袋 x1\n银矿石 x1");
    EXPECT_EQ(daily.GetRewardPreviewText(nullptr), "");
    // Nothing is claimed yet, so today's reward is day 1 and the next one is day 2.
    EXPECT_EQ(daily.GetNextReward()->day, 2);
    // 2024 is a leap year: February 29 exists and is read, while the 30th is rejected and not
    // rolled over into March.
    EXPECT_EQ(DailyRewardSystem::ParseDateText("2024-02-30 00:00:00"), std::nullopt);
    EXPECT_EQ(DailyRewardSystem::ParseDateText("2024-02-29 00:00:00"), (engine::Time::Date{2024, 2, 29}));
    // Day numbers run on across the year end, so subtracting two of them gives the gap in days.
    EXPECT_EQ(DailyRewardSystem::DayNumber({2027, 1, 1}) - DailyRewardSystem::DayNumber({2026, 12, 31}), 1);
}

}  // namespace
