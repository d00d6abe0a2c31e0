// The clock that lets a minute last less for demonstrations and tests: the setting, the spans, and
// following the real time at its pace.
#include <string>

#include "platform/host/terminal/minute_clock.h"
#include "tests/unit/host_fixture.h"

namespace {

TEST(MinuteClock, SettingTakesWholeMillisecondsInRange) {
    struct Case {
        const char* text;
        bool valid;
        host::Millis minute;
    } cases[] = {
        {nullptr, true, 60000},     {"", true, 60000},  {"1000", true, 1000}, {"1", true, 1},
        {"3600000", true, 3600000}, {"0", false, 0},    {"-5", false, 0},     {"3600001", false, 0},
        {"10ms", false, 0},         {" 100", false, 0}, {"1e3", false, 0},    {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        host::Millis minute = -1;
        std::string error;
        EXPECT_EQ(terminal::ParseMinuteLength(c.text, &minute, &error), c.valid) << (c.text ? c.text : "(unset)");
        if (c.valid) {
            EXPECT_EQ(minute, c.minute);
        } else {
            EXPECT_NE(error.find("TOLLWICK_MINUTE_MS"), std::string::npos) << error;
        }
    }
}

TEST(MinuteClock, SpansScaleWithoutEndingAWaitEarly) {
    EXPECT_EQ(terminal::RealSpan(60000, 60000), 60000);
    EXPECT_EQ(terminal::RealSpan(60000, 1000), 1000);
    EXPECT_EQ(terminal::RealSpan(1, 1000), 1) << "rounded up";
    EXPECT_EQ(terminal::RealSpan(61, 1000), 2);
    EXPECT_EQ(terminal::RealSpan(0, 1000), 0);
    EXPECT_EQ(terminal::RealSpan(-5, 1000), 0);
    EXPECT_EQ(terminal::ClockSpan(1000, 1000), 60000);
    EXPECT_EQ(terminal::ClockSpan(1, 7), 8571) << "rounded down";
    EXPECT_EQ(terminal::ClockSpan(-1, 1000), 0);
    EXPECT_EQ(terminal::ClockSpan(std::int64_t{1} << 40, 1), (std::int64_t{1} << 40) * 60000) << "a long run";
}

class MinuteClockTest : public HostTest {};

TEST_F(MinuteClockTest, FollowsTheRealTimeAtItsPace) {
    terminal::MinuteClock clock(1000);
    clock.Start(5000);
    const host::Millis start = host::Now();
    EXPECT_EQ(clock.RealWaitUntil(start + 60000), 1000);
    EXPECT_EQ(clock.RealWaitUntil(host::NO_DEADLINE), -1);
    clock.CatchUp(5500);
    EXPECT_EQ(host::Now(), start + 30000);
    clock.CatchUp(5400);
    EXPECT_EQ(host::Now(), start + 30000) << "never back";
    clock.Reach(start + 60000);
    EXPECT_EQ(host::Now(), start + 60000) << "a wait that timed out has reached its deadline";
    clock.CatchUp(6000);
    EXPECT_EQ(host::Now(), start + 60000);
    EXPECT_EQ(clock.RealWaitUntil(start + 50000), 0) << "already due";
}

}  // namespace
