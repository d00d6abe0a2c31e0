// Every reading the platform can give, on fresh tallies and on tallies at their extremes, and a year
// of minute ticks through the whole application: no undefined behaviour (the sanitizer build runs
// these too), nothing lost, and every report in the shape of its texts.
#include <gtest/gtest.h>

#include <malloc.h>

#include <limits>
#include <string>

#include "estimate/report.h"
#include "platform/host/host.h"
#include "shell/main_window.h"
#include "tests/report_view.h"
#include "tests/unit/test_text.h"

namespace {

constexpr std::int32_t INT32_HIGH = std::numeric_limits<std::int32_t>::max();

// The report with every number written as '#'.
std::string Shape(const std::string& text) {
    std::string shape;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (shape.empty() || shape.back() != '#') {
                shape += '#';
            }
        } else {
            shape += c;
        }
    }
    return shape;
}

// Numbers inside the texts themselves ("3 days", "0.7") read as '#' too.
const std::string REPORT_BODY =
    " level : #%\n start level : #%\n time running: #h:#m\n time left: #h:#m\n talk time left: #h:#m\n ";
const std::string FULL_LINE = "the battery is full and i think we are going to last # days\n ";
const std::string CLOSING = "\n this is an estimate on how\n long your battery will last\n in your smartphone \n "
                            "Tollwick #.#, made with care by its developers";

bool IsWellFormed(const std::string& text, std::uint8_t externalPower) {
    const std::string source = externalPower == 1 ? " charging " : externalPower == 0 ? " battery" : "";
    const std::string shape = Shape(text);
    return shape == source + REPORT_BODY + CLOSING || shape == source + REPORT_BODY + FULL_LINE + CLOSING;
}

using report_view::Reading;

class ReadingsTest : public ::testing::Test {
protected:
    void SetUp() override { g_reportView = report_view::Make(); }
};

TEST_F(ReadingsTest, EveryReadingOnTalliesAtTheirExtremes) {
    const RunTallies startingPoints[] = {
        {0, 0, 0}, {1, 1, 97}, {100000, 40000, 60}, {INT32_HIGH, 0, 0}, {INT32_HIGH, INT32_HIGH, 97},
        {INT32_HIGH, INT32_HIGH - 1, -3}, {0, INT32_HIGH, 50}, {0, 0, INT32_HIGH},
    };
    for (const RunTallies& start : startingPoints) {
        for (int externalPower = 0; externalPower <= 255; ++externalPower) {
            for (int percent = 0; percent <= 255; ++percent) {
                const auto power = static_cast<std::uint8_t>(externalPower);
                g_runTallies = start;
                OsSetWindowText(g_reportView, u"previous");
                Reading(power, static_cast<std::uint8_t>(percent));
                const int written = RefreshReport(ReportTrigger::MinuteTick);
                const std::string text = Narrow(host::WindowText(g_reportView));
                SCOPED_TRACE(::testing::Message() << "external " << externalPower << ", percent " << percent
                                                  << ", tallies " << start.minutesRunning << "/"
                                                  << start.chargingMinutes << "/" << start.highestLevel);
                ASSERT_EQ(g_runTallies.minutesRunning, start.minutesRunning);
                if (percent > 100) {
                    ASSERT_EQ(written, 0);
                    ASSERT_EQ(text, "previous");
                    ASSERT_EQ(g_runTallies.chargingMinutes, start.chargingMinutes);
                    ASSERT_EQ(g_runTallies.highestLevel, start.highestLevel);
                    continue;
                }
                ASSERT_EQ(written, 1);
                ASSERT_TRUE(IsWellFormed(text, power)) << text;
                ASSERT_GE(g_runTallies.highestLevel, start.highestLevel);
                const bool counted = power == 1 && start.chargingMinutes < INT32_HIGH;
                ASSERT_EQ(g_runTallies.chargingMinutes, start.chargingMinutes + (counted ? 1 : 0));
            }
        }
    }
}

// A year of minute ticks through the whole application, with a battery that discharges, charges and
// reads unknown in turn.
TEST(LongRun, AYearOfMinuteTicks) {
    constexpr int YEAR = 365 * 24 * 60;
    int minute = 0;
    int malformed = 0;
    int lastPower = -1;
    std::size_t heapAtStart = 0;
    std::size_t heapAtEnd = 0;
    std::int32_t lowestHighest = 0;
    host::SetIdleWait([&](host::Millis deadline) {
        const OsWindow window = OsFindWindow(MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE);
        if (minute == YEAR) {
            heapAtEnd = mallinfo2().uordblks;
            OsPostMessage(window, WM_CLOSE, 0, 0);
            return;
        }
        // The view holds the report of the reading set at the last idle; a skipped one left it as it was.
        if (minute % 997 == 0 && lastPower >= 0) {
            malformed += IsWellFormed(Narrow(host::WindowText(g_reportView)), static_cast<std::uint8_t>(lastPower)) ? 0 : 1;
        }
        // A 14-hour cycle: 10 hours discharging from 100 to 5 percent, 3 hours charging, 1 hour unknown.
        const int inCycle = minute % (14 * 60);
        if (inCycle < 600) {
            Reading(0, static_cast<std::uint8_t>(100 - inCycle * 95 / 600));
            lastPower = 0;
        } else if (inCycle < 780) {
            Reading(1, static_cast<std::uint8_t>(5 + (inCycle - 600) * 95 / 180));
            lastPower = 1;
        } else {
            Reading(255, 255);
        }
        if (minute == 1000) {
            heapAtStart = mallinfo2().uordblks;
            lowestHighest = g_runTallies.highestLevel;
        }
        host::AdvanceClock(deadline - host::Now());
        ++minute;
    });
    EXPECT_EQ(ApplicationMain(host::ProgramInstance(), nullptr, u"", SW_SHOWDEFAULT), 0);
    EXPECT_EQ(g_runTallies.minutesRunning, YEAR);
    EXPECT_EQ(malformed, 0);
    EXPECT_GE(g_runTallies.highestLevel, lowestHighest);
    EXPECT_LE(g_runTallies.chargingMinutes, g_runTallies.minutesRunning);
    // Heap in use stays flat once running (mallinfo2 reads 0 under the sanitizers, which check leaks).
    EXPECT_LE(heapAtEnd, heapAtStart + 4096);
}

}  // namespace
