// What the terminal shows of the running application on the host window system, in virtual time:
// the window system read into a screen model and composed.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "estimate/report.h"
#include "frontends/terminal/screen_layout.h"
#include "frontends/terminal/snapshot.h"
#include "platform/host/testing.h"
#include "shell/main_window.h"
#include "tests/report_view.h"
#include "tests/unit/grid_text.h"
#include "tests/unit/test_text.h"

namespace {

using terminal::ComposeScreen;
using terminal::Grid;
using terminal::ScreenModel;

using grid_text::Row;
using grid_text::Rows;

// The same picture from the application itself, on the host window system in virtual time.
class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override { host::SetScreenSize(50, 16); }

    // Runs the application until it first falls idle, and returns the screen it shows then, and
    // its title's note.
    static Grid FirstScreen(std::uint8_t externalPower, std::uint8_t percent, std::u16string_view* note,
                            std::uint8_t batteryFlag = 0, std::uint32_t secondsLeft = POWER_TIME_UNKNOWN) {
        OsPowerStatus status{};
        status.ACLineStatus = externalPower;
        status.BatteryFlag = batteryFlag;
        status.BatteryLifePercent = percent;
        status.BatteryLifeTime = secondsLeft;
        status.BatteryFullLifeTime = POWER_TIME_UNKNOWN;
        host::SetPowerStatusOverride(&status);
        Grid grid(0, 0);
        host::SetIdleWait([&](host::Millis) {
            const OsWindow main = OsFindWindow(MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE);
            if (grid.rows == 0) {
                ScreenModel model = terminal::WindowSnapshot().Take(main);
                model.powerNote = *note = host::LastPowerNote();
                grid = ComposeScreen(model, host::ScreenColumns(), host::ScreenRows());
            }
            OsPostMessage(main, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(ApplicationMain(host::ProgramInstance(), nullptr, u"", SW_SHOWDEFAULT), 0);
        return grid;
    }
};

// The first report on battery at 80 percent, on a screen of 50 x 16.
const std::vector<std::string>& FirstReportScreen() {
    static const std::vector<std::string> screen = {
        " Tollwick 0.7                        Ctrl-C quits ", " battery level : 80%                             ^",
        " start level : 3%                                :", " time running: 0h:0m                             :",
        " time left: 31h:40m                              :", " talk time left: 2h:18m                          :",
        "                                                 :", " this is an estimate on how                      :",
        " long your battery will last                     :", " in your smartphone                              :",
        " Tollwick 0.7, made with care by its developers  :", "                                                 :",
        "                                                 :", "                                                 :",
        "                                                 v", " Refresh F1/F5                            F2/F6   ",
    };
    return screen;
}

TEST_F(SnapshotTest, ShowsTheFirstReport) {
    std::u16string_view note = u"?";
    const Grid grid = FirstScreen(0, 80, &note);
    EXPECT_EQ(Rows(grid), FirstReportScreen());
    EXPECT_TRUE(note.empty());
    EXPECT_EQ(grid.cursorRow, 10) << "the view has the focus: the caret is after the report";
    EXPECT_EQ(grid.cursorColumn, 47);
}

// The system's own time left goes in the title line; the report is the same.
TEST_F(SnapshotTest, TheSystemsTimeLeftIsBesideTheReport) {
    std::u16string_view note;
    std::vector<std::string> expected = FirstReportScreen();
    expected[0] = " Tollwick 0.7   system: 3h:55m left  Ctrl-C quits ";
    EXPECT_EQ(Rows(FirstScreen(0, 80, &note, 0, 14117)), expected);
    EXPECT_EQ(note, u"system: 3h:55m left");
}

// A snapshot kept from one paint to the next holds only what the windows show now.
TEST_F(SnapshotTest, AKeptSnapshotFollowsTheWindows) {
    report_view::Reading(0, 80);
    terminal::WindowSnapshot kept;
    std::vector<ScreenModel> taken;
    host::SetIdleWait([&](host::Millis) {
        const OsWindow main = OsFindWindow(MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE);
        taken.push_back(kept.Take(main));
        EXPECT_TRUE(taken.back() == terminal::WindowSnapshot().Take(main));
        if (taken.size() == 1) {
            OsSetWindowText(g_reportView, u"one line");
        } else if (taken.size() == 2) {
            OsDestroyWindow(g_reportView);
        } else {
            OsPostMessage(main, WM_CLOSE, 0, 0);
        }
    });
    EXPECT_EQ(ApplicationMain(host::ProgramInstance(), nullptr, u"", SW_SHOWDEFAULT), 0);
    ASSERT_GE(taken.size(), 3u);
    EXPECT_GT(taken[0].view.lines.size(), 1u);
    EXPECT_EQ(taken[1].view.lines, std::vector<std::u16string>{u"one line"});
    EXPECT_FALSE(taken[2].view.present) << "the view destroyed";
    EXPECT_TRUE(taken[2].view.lines.empty());
}

// A reading that tells no charge makes no report; the note tells a folder without a battery (its
// flag says so, as the platform's does) from a battery whose charge is unknown.
struct NoCharge {
    const char* name;
    std::uint8_t externalPower, batteryFlag;
    const char* title;
};

class NoChargeTest : public SnapshotTest, public ::testing::WithParamInterface<NoCharge> {};

TEST_P(NoChargeTest, ShowsTheNoteAndAnEmptyView) {
    std::u16string_view note;
    const Grid grid = FirstScreen(GetParam().externalPower, 255, &note, GetParam().batteryFlag);
    EXPECT_FALSE(note.empty());
    EXPECT_EQ(Row(grid, 0), GetParam().title);
    EXPECT_EQ(Row(grid, 1), "                                                 ^");
}

INSTANTIATE_TEST_SUITE_P(
    Readings, NoChargeTest,
    ::testing::Values(NoCharge{"NoBattery", 1, 128, " Tollwick 0.7      no battery found  Ctrl-C quits "},
                      NoCharge{"ChargeUnknown", 0, 255, " Tollwick 0.7              battery charge unknown "},
                      NoCharge{"ChargingChargeUnknown", 1, 8, " Tollwick 0.7              battery charge unknown "},
                      NoCharge{"FailedReading", 255, 255, " Tollwick 0.7              battery charge unknown "}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
