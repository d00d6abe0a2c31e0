// The report routine against the host's formatter and edit control, with fixed power readings.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "estimate/report.h"
#include "estimate/report_texts.h"
#include "platform/host/testing.h"
#include "tests/report_view.h"
#include "tests/unit/report_shape.h"
#include "tests/unit/test_text.h"

namespace {

// Runs the report routine against a host edit control and checks the text and tallies it leaves. A
// test sets a reading, calls RefreshReport and reads the control back through ViewText; two tests
// call the line printing and appending steps directly. The routine works on the globals
// g_reportView and g_runTallies, so their state before a call shapes the result.
constexpr std::int32_t INT32_HIGH = std::numeric_limits<std::int32_t>::max();

// Keeps its digits because WholeReports compares literally, not by shape. The body before it ends
// in a line break, so the opening space and break leave a line holding just a space.
constexpr char CLOSING_NOTE[] =
    " \n this is an estimate on how\n long your battery will last\n in your smartphone \n "
    "Tollwick 0.7, made with care by its developers";

class ReportTest : public ::testing::Test {
protected:
    // A new view for each test lets NoViewNoReport leave g_reportView null. No tallies are set
    // here, yet tests that expect a start level of 3% need highestLevel to be 0 when they begin.
    void SetUp() override {
        g_reportView = report_view::Make();
        ASSERT_NE(g_reportView, nullptr);
    }

    static void Reading(std::uint8_t externalPower, std::uint8_t percent) {
        report_view::Reading(externalPower, percent);
    }
    static std::string ViewText() { return Narrow(host::WindowText(g_reportView)); }
};

// Whole reports: the reading and the tallies before it, and what the view and the tallies hold after.
TEST_F(ReportTest, WholeReports) {
    struct Case {
        const char* name;
        // Braced tallies read as minutes running, charging minutes, highest level. The start level
        // shown is the highest level before the report plus 3; the reading then raises the stored
        // level to percent minus 3 if that is higher. At 80% on empty tallies the report says 3%
        // and 77 is stored. With 90 stored, 70% gives just 67, so 90 stays and 93% is shown.
        RunTallies before;
        ReportTrigger trigger;
        std::uint8_t externalPower;
        std::uint8_t percent;
        const char* body;  // the report up to its closing note
        RunTallies after;
    };
    // clang-format off
    const Case cases[] = {
        {"first on battery", {}, ReportTrigger::Request, 0, 80,
         " battery level : 80%\n start level : 3%\n time running: 0h:0m\n"
         " time left: 31h:40m\n talk time left: 2h:18m\n",
         {0, 0, 77}},
        {"first on charge counts no charging minute", {}, ReportTrigger::Request, 1, 50,
         " charging  level : 50%\n start level : 3%\n time running: 0h:0m\n"
         " time left: 19h:10m\n talk time left: 1h:24m\n",
         {0, 0, 47}},
        {"a later one uses the tallies", {125, 5, 90}, ReportTrigger::MinuteTick, 0, 70,
         " battery level : 70%\n start level : 93%\n time running: 2h:5m\n"
         " time left: 12h:6m\n talk time left: 2h:0m\n",
         {125, 5, 90}},
        {"the minute tick on charge counts a charging minute", {125, 5, 90}, ReportTrigger::MinuteTick, 1, 75,
         " charging  level : 75%\n start level : 93%\n time running: 2h:5m\n"
         " time left: 15h:23m\n talk time left: 2h:9m\n",
         {125, 6, 90}},
        {"Refresh never counts a charging minute", {125, 6, 90}, ReportTrigger::Request, 1, 75,
         " charging  level : 75%\n start level : 93%\n time running: 2h:5m\n"
         " time left: 15h:23m\n talk time left: 2h:9m\n",
         {125, 6, 90}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_runTallies = c.before;
        Reading(c.externalPower, c.percent);
        EXPECT_EQ(RefreshReport(c.trigger), 1);
        EXPECT_EQ(ViewText(), c.body + std::string(CLOSING_NOTE));
        EXPECT_EQ(g_runTallies.minutesRunning, c.after.minutesRunning);
        EXPECT_EQ(g_runTallies.chargingMinutes, c.after.chargingMinutes);
        EXPECT_EQ(g_runTallies.highestLevel, c.after.highestLevel);
    }
}

TEST_F(ReportTest, FirstLineNamesThePowerSource) {
    struct Case {
        std::uint8_t externalPower;
        std::uint8_t percent;
        const char* firstLine;
    };
    // Just 0 and 1 name a source; other values drop the word. The double space after charging is
    // expected, as both joined texts have a space there.
    const Case cases[] = {{1, 50, " charging  level : 50%\n"},
                          {0, 50, " battery level : 50%\n"},
                          {2, 80, " level : 80%\n"},
                          {255, 80, " level : 80%\n"}};
    for (const Case& c : cases) {
        Reading(c.externalPower, c.percent);
        RefreshReport(ReportTrigger::Request);
        const std::string text = ViewText();
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.firstLine) << int{c.externalPower};
    }
}

TEST_F(ReportTest, ReadingsThatAreNoChargeLevelLeaveEverythingAsItWas) {
    Reading(0, 80);
    RefreshReport(ReportTrigger::Request);
    const std::string before = ViewText();
    const RunTallies tallies = g_runTallies;
    // 101 is the first percent refused. With external power 1, an accepted minute tick would add a
    // charging minute, so that pairing shows the tally is left alone.
    for (std::uint8_t percent : {103, 101, 255}) {
        for (std::uint8_t externalPower : {0, 1}) {
            Reading(externalPower, percent);
            EXPECT_EQ(RefreshReport(ReportTrigger::MinuteTick), 0) << int{percent};
            EXPECT_EQ(ViewText(), before) << int{percent};
            EXPECT_EQ(g_runTallies.highestLevel, tallies.highestLevel);
            EXPECT_EQ(g_runTallies.chargingMinutes, tallies.chargingMinutes);
        }
    }
}

TEST_F(ReportTest, SkippedFirstReportLeavesTheViewEmpty) {
    Reading(0, 103);
    RefreshReport(ReportTrigger::Request);
    EXPECT_EQ(ViewText(), "");
}

// On empty tallies 80% gives 1900 minutes and 50% gives 1150, which is 25 a percent; the same line
// would reach -100 at 0%, so the result has to be held at zero.
TEST_F(ReportTest, NoTimeLeftBelowZero) {
    Reading(0, 0);
    RefreshReport(ReportTrigger::Request);
    const std::string text = ViewText();
    EXPECT_NE(text.find(" time left: 0h:0m\n talk time left: 0h:0m\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" level : 0%\n start level : 3%\n"), std::string::npos) << text;
}

TEST_F(ReportTest, FullBatteryLineOnlyAboveThreeDays) {
    // A stored 97 shows as a start level of 100%, so 93% means 7% used in 6000 minutes. The text
    // searched for runs from the talk time into the closing note, which fixes the place of the
    // extra line.
    g_runTallies = {6000, 0, 97};
    Reading(0, 93);
    RefreshReport(ReportTrigger::MinuteTick);
    EXPECT_NE(ViewText().find(" talk time left: 2h:42m\n the battery is full and i think we are going to last 3 days\n"
                              " \n this is"),
              std::string::npos)
        << ViewText();

    g_runTallies = {};
    Reading(0, 80);
    RefreshReport(ReportTrigger::Request);
    EXPECT_EQ(ViewText().find("the battery is full"), std::string::npos);
}

// Adding 3 to the largest stored level would overflow, so the start level is expected to stay at
// 2147483647. The running time splits as 35791394 * 60 + 7.
TEST_F(ReportTest, TalliesAtTheirLimitsStillMakeAWellFormedReport) {
    g_runTallies = {2147483647, 0, 2147483647};
    Reading(0, 50);
    RefreshReport(ReportTrigger::MinuteTick);
    const std::string expected = " battery level : 50%\n start level : 2147483647%\n time running: 35791394h:7m\n";
    EXPECT_EQ(ViewText().substr(0, expected.size()), expected);
}

// Every reading the platform can give, on fresh tallies and on tallies at their extremes: no
// undefined behaviour (the sanitizer build runs this too), nothing lost, and every report in the
// shape of its texts.
TEST_F(ReportTest, EveryReadingOnTalliesAtTheirExtremes) {
    // A level of -3 shows as 0 after the 3 is added; Shape keeps minus signs, so a negative number
    // would fail the match. INT32_HIGH - 1 charging minutes leaves room for exactly one more.
    const RunTallies startingPoints[] = {
        {0, 0, 0},
        {1, 1, 97},
        {100000, 40000, 60},
        {INT32_HIGH, 0, 0},
        {INT32_HIGH, INT32_HIGH, 97},
        {INT32_HIGH, INT32_HIGH - 1, -3},
        {0, INT32_HIGH, 50},
        {0, 0, INT32_HIGH},
    };
    for (const RunTallies& start : startingPoints) {
        for (int externalPower = 0; externalPower <= 255; ++externalPower) {
            for (int percent = 0; percent <= 255; ++percent) {
                const auto power = static_cast<std::uint8_t>(externalPower);
                g_runTallies = start;
                // A marker that a refused reading must keep and a written report must replace, so
                // text from the previous round cannot pass for either.
                OsSetWindowText(g_reportView, u"previous");
                Reading(power, static_cast<std::uint8_t>(percent));
                const int written = RefreshReport(ReportTrigger::MinuteTick);
                const std::string text = Narrow(host::WindowText(g_reportView));
                SCOPED_TRACE(::testing::Message()
                             << "external " << externalPower << ", percent " << percent << ", tallies "
                             << start.minutesRunning << "/" << start.chargingMinutes << "/" << start.highestLevel);
                ASSERT_EQ(g_runTallies.minutesRunning, start.minutesRunning);
                if (percent > 100) {
                    ASSERT_EQ(written, 0);
                    ASSERT_EQ(text, "previous");
                    ASSERT_EQ(g_runTallies.chargingMinutes, start.chargingMinutes);
                    ASSERT_EQ(g_runTallies.highestLevel, start.highestLevel);
                    continue;
                }
                ASSERT_EQ(written, 1);
                ASSERT_TRUE(report_shape::IsWellFormed(text, power)) << text;
                ASSERT_GE(g_runTallies.highestLevel, start.highestLevel);
                // The charging count stops at its largest value instead of wrapping. Testing the
                // bound here also keeps the expected sum below from overflowing.
                const bool counted = power == 1 && start.chargingMinutes < INT32_HIGH;
                ASSERT_EQ(g_runTallies.chargingMinutes, start.chargingMinutes + (counted ? 1 : 0));
            }
        }
    }
}

TEST_F(ReportTest, EachReportReplacesTheWholeView) {
    Reading(0, 80);
    RefreshReport(ReportTrigger::Request);
    RefreshReport(ReportTrigger::Request);  // from now on the start level stays at 80%
    const std::string first = ViewText();
    // Inserts text after the third character, which the next report must remove along with the old
    // report.
    OsSendMessage(g_reportView, EM_SETSEL, 3, 3);
    OsSendMessage(g_reportView, EM_REPLACESEL, 0, reinterpret_cast<OsLParam>(u"typed by the user"));
    RefreshReport(ReportTrigger::Request);
    EXPECT_EQ(ViewText(), first);
}

TEST_F(ReportTest, AppendLandsAtTheEndWhereverTheCaretIs) {
    OsSetWindowText(g_reportView, u"abcdef");
    // Selects "bc"; replacing that selection without moving to the end first would give "aXYdef".
    OsSendMessage(g_reportView, EM_SETSEL, 1, 3);
    AppendReportText(u"XY");
    EXPECT_EQ(ViewText(), "abcdefXY");
}

TEST_F(ReportTest, LineThatDoesNotFitAppendsNothing) {
    OsSetWindowText(g_reportView, u"kept");
    // The limit includes the terminating zero, so this text is one unit too long and one character
    // fewer just fits. The final check also proves that the failed call left nothing behind.
    const std::u16string tooLong(REPORT_LINE_UNITS, u'x');
    EXPECT_EQ(PrintReportLine(tooLong.c_str(), 0), 0);
    const std::u16string fits(REPORT_LINE_UNITS - 1, u'x');
    EXPECT_EQ(PrintReportLine(fits.c_str(), 0), 1);
    EXPECT_EQ(ViewText(), "kept" + std::string(REPORT_LINE_UNITS - 1, 'x'));
}

TEST_F(ReportTest, NoViewNoReport) {
    g_reportView = nullptr;
    Reading(0, 80);
    EXPECT_EQ(RefreshReport(ReportTrigger::MinuteTick), 0);
    EXPECT_EQ(g_runTallies.highestLevel, 0);
}

}  // namespace
