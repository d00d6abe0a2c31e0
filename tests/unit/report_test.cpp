// The report routine against the host's formatter and edit control, with fixed power readings.
#include <gtest/gtest.h>

#include <string>

#include "estimate/report.h"
#include "estimate/report_texts.h"
#include "platform/host/host.h"
#include "tests/report_view.h"
#include "tests/unit/test_text.h"

namespace {

constexpr char CLOSING_NOTE[] =
    " \n this is an estimate on how\n long your battery will last\n in your smartphone \n "
    "Tollwick 0.7, made with care by its developers";

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_reportView = report_view::Make();
        ASSERT_NE(g_reportView, nullptr);
    }

    static void Reading(std::uint8_t externalPower, std::uint8_t percent) {
        report_view::Reading(externalPower, percent);
    }
    static std::string ViewText() { return Narrow(host::WindowText(g_reportView)); }
};

TEST_F(ReportTest, FirstReportOnBattery) {
    Reading(0, 80);
    EXPECT_EQ(RefreshReport(ReportTrigger::Request), 1);
    EXPECT_EQ(ViewText(), std::string(" battery level : 80%\n start level : 3%\n time running: 0h:0m\n"
                                      " time left: 31h:40m\n talk time left: 2h:18m\n") +
                              CLOSING_NOTE);
    EXPECT_EQ(g_runTallies.highestLevel, 77);
}

TEST_F(ReportTest, FirstLineNamesThePowerSource) {
    struct Case {
        std::uint8_t externalPower;
        std::uint8_t percent;
        const char* firstLine;
    };
    const Case cases[] = {{1, 50, " charging  level : 50%\n"}, {0, 50, " battery level : 50%\n"},
                          {2, 80, " level : 80%\n"},           {255, 80, " level : 80%\n"}};
    for (const Case& c : cases) {
        Reading(c.externalPower, c.percent);
        RefreshReport(ReportTrigger::Request);
        const std::string text = ViewText();
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.firstLine) << int{c.externalPower};
    }
}

TEST_F(ReportTest, FirstReportOnChargeCountsNoChargingMinute) {
    Reading(1, 50);
    RefreshReport(ReportTrigger::Request);
    EXPECT_EQ(ViewText(), std::string(" charging  level : 50%\n start level : 3%\n time running: 0h:0m\n"
                                      " time left: 19h:10m\n talk time left: 1h:24m\n") +
                              CLOSING_NOTE);
    EXPECT_EQ(g_runTallies.chargingMinutes, 0);
}

TEST_F(ReportTest, LaterReportsUseTheTallies) {
    g_runTallies = {125, 5, 90};
    Reading(0, 70);
    RefreshReport(ReportTrigger::MinuteTick);
    EXPECT_EQ(ViewText(), std::string(" battery level : 70%\n start level : 93%\n time running: 2h:5m\n"
                                      " time left: 12h:6m\n talk time left: 2h:0m\n") +
                              CLOSING_NOTE);

    Reading(1, 75);
    RefreshReport(ReportTrigger::MinuteTick);
    EXPECT_EQ(g_runTallies.chargingMinutes, 6);
    RefreshReport(ReportTrigger::Request);
    RefreshReport(ReportTrigger::Request);
    EXPECT_EQ(g_runTallies.chargingMinutes, 6) << "Refresh never counts a charging minute";
}

TEST_F(ReportTest, ReadingsThatAreNoChargeLevelLeaveEverythingAsItWas) {
    Reading(0, 80);
    RefreshReport(ReportTrigger::Request);
    const std::string before = ViewText();
    const RunTallies tallies = g_runTallies;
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

TEST_F(ReportTest, NoTimeLeftBelowZero) {
    Reading(0, 0);
    RefreshReport(ReportTrigger::Request);
    const std::string text = ViewText();
    EXPECT_NE(text.find(" time left: 0h:0m\n talk time left: 0h:0m\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" level : 0%\n start level : 3%\n"), std::string::npos) << text;
}

TEST_F(ReportTest, FullBatteryLineOnlyAboveThreeDays) {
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

TEST_F(ReportTest, TalliesAtTheirLimitsStillMakeAWellFormedReport) {
    g_runTallies = {2147483647, 0, 2147483647};
    Reading(0, 50);
    RefreshReport(ReportTrigger::MinuteTick);
    const std::string expected = " battery level : 50%\n start level : 2147483647%\n time running: 35791394h:7m\n";
    EXPECT_EQ(ViewText().substr(0, expected.size()), expected);
}

TEST_F(ReportTest, EachReportReplacesTheWholeView) {
    Reading(0, 80);
    RefreshReport(ReportTrigger::Request);
    RefreshReport(ReportTrigger::Request);  // from now on the start level stays at 80%
    const std::string first = ViewText();
    OsSendMessage(g_reportView, EM_SETSEL, 3, 3);
    OsSendMessage(g_reportView, EM_REPLACESEL, 0, reinterpret_cast<OsLParam>(u"typed by the user"));
    RefreshReport(ReportTrigger::Request);
    EXPECT_EQ(ViewText(), first);
}

TEST_F(ReportTest, AppendLandsAtTheEndWhereverTheCaretIs) {
    OsSetWindowText(g_reportView, u"abcdef");
    OsSendMessage(g_reportView, EM_SETSEL, 1, 3);
    AppendReportText(u"XY");
    EXPECT_EQ(ViewText(), "abcdefXY");
}

TEST_F(ReportTest, LineThatDoesNotFitAppendsNothing) {
    OsSetWindowText(g_reportView, u"kept");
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
