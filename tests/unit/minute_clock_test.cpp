// The clock that lets a minute last less for demonstrations and tests: the spans, and following the
// real time at its pace.
#include "platform/linux/minute_clock.h"
#include "tests/unit/host_fixture.h"

namespace {

// The second argument is how many real milliseconds a clock minute lasts. RealSpan rounds up, 61 *
// 1000 / 60000 = 1.02 to 2, and ClockSpan down, 60000 / 7 = 8571.4 to 8571. Negative spans become
// 0.
TEST(MinuteClock, SpansScaleWithoutEndingAWaitEarly) {
    EXPECT_EQ(linux_services::RealSpan(60000, 60000), 60000);
    EXPECT_EQ(linux_services::RealSpan(60000, 1000), 1000);
    EXPECT_EQ(linux_services::RealSpan(1, 1000), 1) << "rounded up";
    EXPECT_EQ(linux_services::RealSpan(61, 1000), 2);
    EXPECT_EQ(linux_services::RealSpan(0, 1000), 0);
    EXPECT_EQ(linux_services::RealSpan(-5, 1000), 0);
    EXPECT_EQ(linux_services::ClockSpan(1000, 1000), 60000);
    EXPECT_EQ(linux_services::ClockSpan(1, 7), 8571) << "rounded down";
    EXPECT_EQ(linux_services::ClockSpan(-1, 1000), 0);
    EXPECT_EQ(linux_services::ClockSpan(std::int64_t{1} << 40, 1), (std::int64_t{1} << 40) * 60000) << "a long run";
}

class MinuteClockTest : public HostTest {};

TEST_F(MinuteClockTest, FollowsTheRealTimeAtItsPace) {
    // A minute lasts one real second, so the clock runs 60 times as fast: the 500 ms from 5000 to
    // 5500 move it on by 30000.
    linux_services::MinuteClock clock(1000);
    clock.Start(5000);
    const host::Millis start = host::Now();
    EXPECT_EQ(clock.RealWaitUntil(start + 60000), 1000);
    // With no deadline the wait is -1, which poll takes as waiting without limit.
    EXPECT_EQ(clock.RealWaitUntil(host::NO_DEADLINE), -1);
    clock.CatchUp(5500);
    EXPECT_EQ(host::Now(), start + 30000);
    clock.CatchUp(5400);
    EXPECT_EQ(host::Now(), start + 30000) << "never back";
    clock.Reach(start + 60000);
    EXPECT_EQ(host::Now(), start + 60000) << "a wait that timed out has reached its deadline";
    // 1000 ms since the start make the same 60000 that Reach already set, so the time is not
    // counted twice.
    clock.CatchUp(6000);
    EXPECT_EQ(host::Now(), start + 60000);
    EXPECT_EQ(clock.RealWaitUntil(start + 50000), 0) << "already due";
}

}  // namespace
