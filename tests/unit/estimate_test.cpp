// The arithmetic of the estimate, as tables of cases.
#include <gtest/gtest.h>

#include <limits>

#include "estimate/estimate.h"

namespace {

// Checks the estimate's functions by calling them directly, with plain values and no window or
// terminal. The tests follow a report's numbers: a reading becomes a level, ticks and levels
// update the tallies, and the tallies and level give the minutes left, which are then split into
// hours and minutes. Tables hold most of the expected values, and the ends of the 32-bit range
// appear wherever a sum or product could overflow.
constexpr std::int32_t INT32_HIGH = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t INT32_LOW = std::numeric_limits<std::int32_t>::min();

TEST(Level, IsTheReadingLessThree) {
    EXPECT_EQ(ComputeLevel(0), -3);
    EXPECT_EQ(ComputeLevel(80), 77);
    EXPECT_EQ(ComputeLevel(255), 252);
}

TEST(Level, SkipsExactly103AndEveryReadingAbove100) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    // Reading 100, level 97, is the last one not skipped.
    for (int percent = 0; percent <= 255; ++percent) {
        const bool skipped = IsSkippedLevel(ComputeLevel(static_cast<std::uint8_t>(percent)));
        EXPECT_EQ(skipped, percent > 100) << percent;
    }
}

struct ChargingCase {
    std::uint8_t externalPower;
    ReportTrigger trigger;
    std::int32_t expected;
};

TEST(Tallies, OnlyTheMinuteTickOnExternalPowerCountsAChargingMinute) {
    // The rows with 2 and 255 show that external power must be exactly 1 to count; being nonzero
    // is not enough.
    const ChargingCase cases[] = {
        {1, ReportTrigger::MinuteTick, 1}, {1, ReportTrigger::Request, 0},      {0, ReportTrigger::MinuteTick, 0},
        {2, ReportTrigger::MinuteTick, 0}, {255, ReportTrigger::MinuteTick, 0},
    };
    for (const ChargingCase& c : cases) {
        RunTallies tallies{};
        CountChargingMinute(tallies, {c.externalPower, 50}, c.trigger);
        // The braces turn the byte into an int, since a uint8_t would be printed as a character.
        EXPECT_EQ(tallies.chargingMinutes, c.expected) << int{c.externalPower};
    }
}

TEST(Tallies, CountsSaturateAtTheTopOfTheRange) {
    // Both counters start at their maximum, so one more on either would overflow a signed integer.
    RunTallies tallies{INT32_HIGH, INT32_HIGH, 0};
    CountMinuteTick(tallies);
    CountChargingMinute(tallies, {1, 50}, ReportTrigger::MinuteTick);
    EXPECT_EQ(tallies.minutesRunning, INT32_HIGH);
    EXPECT_EQ(tallies.chargingMinutes, INT32_HIGH);
}

TEST(Tallies, HighestLevelOnlyRises) {
    RunTallies tallies{};
    // The tallies carry over between steps. The last value, 60, rises from -3 but stays below 77,
    // so it must not replace the highest level.
    const std::int32_t levels[] = {50, 77, 77, 20, -3, 60};
    const std::int32_t expected[] = {50, 77, 77, 77, 77, 77};
    for (std::size_t i = 0; i < std::size(levels); ++i) {
        RaiseHighestLevel(tallies, levels[i]);
        EXPECT_EQ(tallies.highestLevel, expected[i]) << i;
    }
}

struct EstimateCase {
    const char* name;
    RunTallies tallies;  // as the report leaves them before the estimate
    std::int32_t level;
    std::int32_t standby;
    std::int32_t talk;
};

TEST(Estimate, Table) {
    // The ordinary rows fit (level - 1) times a whole number of minutes per percent. For 70%, 120
    // minutes on battery plus 25 * (100 - 90) is 370; divided by 100 - 67 this truncates to 11,
    // and 66 * 11 is 726.
    const EstimateCase cases[] = {
        {"first report on battery at 80%", {0, 0, 77}, 77, 1900, 138},
        {"first report on charge at 50%", {0, 0, 47}, 47, 1150, 84},
        {"a later report on battery at 70%", {125, 5, 90}, 67, 726, 120},
        {"a full reading", {0, 0, 97}, 97, 2400, 174},
        {"level 1 leaves nothing", {500, 0, 90}, 1, 0, 1},
        {"level 0: no time below zero", {0, 0, 0}, 0, 0, 0},
        {"0%: no time below zero", {0, 0, 0}, -3, 0, 0},
        {"charging minutes never exceed the run", {10, 50, 77}, 77, 1900, 138},
        {"a long slow run on battery", {6000, 0, 97}, 90, 54023, 162},
        {"tallies at the 32-bit limit", {INT32_HIGH, 0, 97}, 96, INT32_HIGH, 172},
        {"a highest level at the 32-bit limit", {0, 0, INT32_HIGH}, 50, 0, 90},
        {"a highest level at the bottom of the range", {0, 0, INT32_LOW}, 50, INT32_HIGH, 90},
    };
    for (const EstimateCase& c : cases) {
        const EstimateResult result = ComputeEstimate(c.tallies, c.level);
        EXPECT_EQ(result.standbyMinutesLeft, c.standby) << c.name;
        EXPECT_EQ(result.talkMinutesLeft, c.talk) << c.name;
    }
}

TEST(Estimate, TalkTimeMatchesTheDoubleProduct) {
    for (std::int32_t level = -3; level <= 97; ++level) {
        // The cast truncates, so level 77 gives 138.6 and then 138. Level -3 gives -5, which the
        // check below raises to 0.
        const auto expected = static_cast<std::int32_t>(level * 1.8);
        EXPECT_EQ(ComputeEstimate({}, level).talkMinutesLeft, expected < 0 ? 0 : expected) << level;
    }
}

TEST(SplitHoursMinutes, TruncatesTowardZero) {
    struct Case {
        std::int32_t minutes, hours, rest;
    };
    // The remainder keeps the sign of the minutes: -96 is -1 hour and -36 minutes, not -2 hours
    // and 24.
    const Case cases[] = {{0, 0, 0},
                          {125, 2, 5},
                          {1900, 31, 40},
                          {1440, 24, 0},
                          {-96, -1, -36},
                          {-5, 0, -5},
                          {INT32_HIGH, 35791394, 7},
                          {INT32_LOW, -35791394, -8}};
    for (const Case& c : cases) {
        const HoursMinutes split = SplitHoursMinutes(c.minutes);
        EXPECT_EQ(split.hours, c.hours) << c.minutes;
        EXPECT_EQ(split.minutes, c.rest) << c.minutes;
    }
}

}  // namespace
