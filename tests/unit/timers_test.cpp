// Window timers in virtual time: the lowest priority, no pile-up after a stall, the original grid,
// replacement, and the end of a timer with its window.
#include "tests/unit/host_fixture.h"

namespace {

// A timer falls due on a virtual clock, and its tick is delivered only when messages are pumped or
// fetched. The tests move the clock by hand or let the message wait move it, and watch the ticks
// through the fixture's shared React hook. Setting a timer, advancing and pumping must come in
// that order, since advancing alone makes a tick due without delivering it.
class TimersTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        window = TopLevel();
    }
    // The times of the ticks delivered by pumping at each of `times`.
    std::vector<host::Millis> TicksAt(std::initializer_list<host::Millis> times) const {
        std::vector<host::Millis> ticks;
        React() = [&](OsWindow, std::uint32_t message, OsWParam, OsLParam) -> std::optional<OsResult> {
            if (message == WM_TIMER) {
                // This is the time of delivery, which after a stall is later than the time the
                // tick was due.
                ticks.push_back(host::Now());
            }
            return std::nullopt;
        };
        for (const host::Millis time : times) {
            // The times are absolute and must not run backwards; the clock moves by the
            // difference.
            host::AdvanceClock(time - host::Now());
            host::PumpPending();
        }
        // The hook holds a reference to the local `ticks`, so it must be removed before this
        // function returns.
        React() = nullptr;
        return ticks;
    }

    OsWindow window{};
};

TEST_F(TimersTest, AStallGivesOneTickAndTheGridIsKept) {
    ASSERT_EQ(OsSetTimer(window, 1, 1000), 1u);
    // The jump from 1001 to 4500 passes 2000, 3000 and 4000 but gives one tick. The next comes at
    // 5000 and not at 5500, because due times stay on multiples of the period.
    EXPECT_EQ(TicksAt({999, 1000, 1001, 4500, 4999, 5000, 6000}), (std::vector<host::Millis>{1000, 4500, 5000, 6000}));
}

TEST_F(TimersTest, PostedMessagesStarveTheTimer) {
    OsSetTimer(window, 9, 10);
    int commands = 0;
    int ticks = 0;
    React() = [&](OsWindow target, std::uint32_t message, OsWParam wParam, OsLParam) -> std::optional<OsResult> {
        // Each of the first 99 commands makes the timer due and posts the next command before it
        // returns, so the queue is not empty until the hundredth. The 990 ms that pass then yield
        // a single tick.
        if (message == WM_COMMAND && ++commands < 100) {
            host::AdvanceClock(10);
            OsPostMessage(target, WM_COMMAND, 0, 0);
        }
        if (message == WM_TIMER) {
            ++ticks;
            EXPECT_EQ(wParam, 9u);
            EXPECT_EQ(commands, 100) << "no tick while a posted message waits";
        }
        return std::nullopt;
    };
    OsPostMessage(window, WM_COMMAND, 0, 0);
    host::PumpPending();
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimersTest, SettingAgainRestartsTheCountAndDropsADueTick) {
    OsSetTimer(window, 1, 1000);
    host::AdvanceClock(1500);  // a tick is due
    EXPECT_EQ(OsSetTimer(window, 1, 300), 1u);
    // The new count starts at 1500, so the first tick is at 1800. Silence at 1799 shows that the
    // tick due since 1000 was dropped.
    EXPECT_EQ(TicksAt({1799, 1800, 2100}), (std::vector<host::Millis>{1800, 2100}));
    EXPECT_EQ(OsSetTimer(window, 0, 5), 1u) << "identifier 0 still makes a timer";
}

TEST_F(TimersTest, TimersOfOneWindowAreDistinctByIdentifier) {
    OsSetTimer(window, 1, 100);
    OsSetTimer(window, 2, 150);
    std::vector<OsWParam> ids;
    React() = [&](OsWindow, std::uint32_t message, OsWParam wParam, OsLParam) -> std::optional<OsResult> {
        if (message == WM_TIMER) {
            ids.push_back(wParam);
        }
        return std::nullopt;
    };
    for (int step = 0; step < 6; ++step) {
        host::AdvanceClock(50);
        host::PumpPending();
    }
    // Timer 1 ticks at 100, 200 and 300 and timer 2 at 150 and 300; when both are due, at 300,
    // timer 1 comes first.
    EXPECT_EQ(ids, (std::vector<OsWParam>{1, 2, 1, 1, 2}));
}

TEST_F(TimersTest, DestroyingTheWindowStopsItsTimersAndDropsADueTick) {
    const OsWindow child = Child(window);
    OsSetTimer(child, 1, 100);
    OsSetTimer(window, 1, 100);
    host::AdvanceClock(100);
    // Both timers are due but undelivered here, and destroying the parent must end the child's
    // timer as well as its own.
    OsDestroyWindow(window);
    Log().clear();
    EXPECT_EQ(host::PumpPending(), 0);
    OsMsg msg{};
    EXPECT_EQ(OsGetMessage(&msg), 0) << "the default wait ends a loop with no timer left";
    // The clock has not moved, so the loop ended without waiting for a later tick.
    EXPECT_EQ(host::Now(), 100);
}

TEST_F(TimersTest, ADayOfMinuteTicks) {
    constexpr host::Millis MINUTE = 60000;
    OsSetTimer(window, 1, MINUTE);
    int ticks = 0;
    React() = [&](OsWindow target, std::uint32_t message, OsWParam, OsLParam) -> std::optional<OsResult> {
        if (message == WM_TIMER) {
            // `ticks` is raised only after this check, so the first tick is expected at 60000.
            EXPECT_EQ(host::Now(), (ticks + 1) * MINUTE);
            if (++ticks == 24 * 60) {
                // With its window gone the timer ends, which lets OsGetMessage return 0 and the
                // loop below finish.
                OsDestroyWindow(target);
            }
        }
        return std::nullopt;
    };
    OsMsg msg{};
    // Nothing here advances the clock; the wait inside OsGetMessage carries it from one due time
    // to the next, up to 86400000.
    while (OsGetMessage(&msg) > 0) {
        OsDispatchMessage(&msg);
    }
    EXPECT_EQ(ticks, 24 * 60);
    EXPECT_EQ(host::Now(), 24 * 60 * MINUTE);
}

}  // namespace
