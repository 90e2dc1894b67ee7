#pragma once

namespace engine {

// Clock values of the running frame. Game time is scaled by timeScale; real time is not.
struct TimeState {
    double time = 0;              // scaled seconds since start
    double unscaledTime = 0;      // real seconds since start
    float deltaTime = 0;          // scaled seconds of this frame (the fixed step inside physics steps)
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    double fixedTime = 0;
    long long frameCount = 0;
    bool inFixedStep = false;
};

// Static access to the current runtime's clock.
class Time {
public:
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static long long frameCount();
    // The local calendar date as year, month (1..12) and day (1..31); tests may pin it.
    struct Date {
        int year, month, day;
        friend bool operator==(const Date&, const Date&) = default;
    };
    static Date today();
    static void pinToday(const Date* date);
    // The local wall-clock moment: the calendar date and the time of day. This is the game's one
    // calendar clock (daily rewards, sale countdowns); tests pin it, nullptr returns to the device.
    struct LocalTime {
        Date date;
        int hour = 0, minute = 0, second = 0;  // 0..23, 0..59, 0..59
        friend bool operator==(const LocalTime&, const LocalTime&) = default;
    };
    static LocalTime localNow();
    static void pinLocalNow(const LocalTime* now);
};

}  // namespace engine
