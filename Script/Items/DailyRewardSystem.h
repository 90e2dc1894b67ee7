#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace game {

struct RewardItem {
    int itemId = 0;
    int quantity = 0;
};

// The reward of one day of the seven-day cycle.
struct DailyReward {
    // Day of the cycle, 1 to 7.
    int day = 0;
    std::string rewardName;
    std::string description;
    std::vector<RewardItem> items;
    int coins = 0;
    int gems = 0;
};

// The seven-day sign-in. Once per local calendar day the player claims the reward of the current day
// of the cycle; consecutive days walk the cycle, a missed day starts it again at day 1. The calendar
// is engine::Time::localNow(), so a clock set back never pays twice: a last claim later than today
// allows no claim until that day has passed. Long-lived; the first copy wins.
class DailyRewardSystem : public engine::Behaviour {
public:
    // The streak (also the position in the cycle, 0 = day 1) and the day of the last claim. A stored
    // value that cannot be read is kept under its backup key before it is replaced.
    static constexpr std::string_view kConsecutiveDaysKey = "DailyReward_ConsecutiveDays";
    static constexpr std::string_view kLastClaimDateKey = "DailyReward_LastClaimDate";
    static constexpr std::string_view kConsecutiveDaysBackupKey = "DailyReward_ConsecutiveDays_Backup";
    static constexpr std::string_view kLastClaimDateBackupKey = "DailyReward_LastClaimDate_Backup";
    // How many days after today a saved claim date may lie (a clock put back) and still hold.
    static constexpr int kClockSlackDays = 1;

    static inline engine::Ref<DailyRewardSystem> Instance;
    // After a claim: the reward given and the new streak.
    static inline engine::Event<const DailyReward&, int> OnDailyRewardClaimed;
    static inline engine::Event<int> OnConsecutiveDaysUpdated;

    // The seven rewards of the cycle, in day order.
    static const std::vector<DailyReward>& BuiltInRewards();
    std::vector<DailyReward> weeklyRewards;
    // The cycle length.
    int maxConsecutiveDays = 7;

    int ConsecutiveDays() const;
    void SetConsecutiveDays(int value);
    // The day of the last claim; nullopt when never claimed (or the stored text cannot be read).
    std::optional<engine::Time::Date> LastClaimDate() const;
    void SetLastClaimDate(engine::Time::Date date);

    // True when the last claim was on an earlier day than today.
    bool CanClaimTodayReward() const;
    // The reward the streak points at, or nullptr.
    const DailyReward* GetTodayReward() const;
    const DailyReward* GetNextReward() const;
    std::vector<const DailyReward*> GetWeeklyRewards() const;
    // Pays today's reward; false (logged) when today was already claimed.
    bool ClaimTodayReward();
    // "金币 x{0}", "宝石 x{0}" and "{name} x{qty}" lines of what the reward gives.
    std::string GetRewardPreviewText(const DailyReward* reward) const;
    // Once per run: a last claim before yesterday (or none) restarts the streak.
    void CheckConsecutiveDays();

    // Days since 1970-01-01 of a calendar date, for whole-day comparisons.
    static long long DayNumber(engine::Time::Date date);
    // The saved text of a day: "2026-12-27 00:00:00".
    static std::string DateText(engine::Time::Date date);
    // Reads that text, and the older "12/27/2026 12:00:00 AM" and "12/27/2026 00:00:00" forms;
    // nullopt for anything else or an impossible date.
    static std::optional<engine::Time::Date> ParseDateText(std::string_view text);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void RepairStoredValues();
};

}  // namespace game
