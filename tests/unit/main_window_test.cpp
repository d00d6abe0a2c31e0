// The main window's procedure in the running application: the minute timer, the soft keys, focus
// and activation, the view following the window's size, the view's notifications, typed text,
// and readings that make no report.
#include "platform/host/edit_control.h"
#include "resources/resources.h"
#include "tests/unit/application_fixture.h"

namespace {

// Drives the running application through Run, which takes a list of steps and gives back the exit
// code. Input made in one step is handled before the next step, so a test acts in one and checks
// in the following one. The view and the focus are read inside the steps, while the windows exist;
// the tallies are read after Run as well.
class MainWindowTest : public ApplicationFixture {};

TEST_F(MainWindowTest, TimerMessagesCountMinutesWhateverTheirIdentifier) {
    EXPECT_EQ(Run({[] {
                  OsSendMessage(MainWindow(), WM_TIMER, ID_MINUTE_TIMER, 0);
                  // No timer was set with 99, yet it counts, so the two messages make two minutes.
                  OsSendMessage(MainWindow(), WM_TIMER, 99, 0);
              }}),
              0);
    EXPECT_EQ(g_runTallies.minutesRunning, 2);
}

TEST_F(MainWindowTest, OnlyTheMinuteTickCountsChargingMinutes) {
    Reading(1, 50);
    // One minute passes and the left key asks for two more reports. All three see external power,
    // but just the tick may count: both tallies end at 1, not 3.
    EXPECT_EQ(Run({[] { host::AdvanceClock(MINUTE); }, [] { host::PressSoftKey(0); }, [] { host::PressSoftKey(0); }}),
              0);
    EXPECT_EQ(g_runTallies.minutesRunning, 1);
    EXPECT_EQ(g_runTallies.chargingMinutes, 1);
}

TEST_F(MainWindowTest, LeftKeyReportsAndFocusesTheView) {
    std::string line;
    Run({[] {
             // Takes the focus off the view first, so finding it there later proves that the key
             // moved it.
             OsSetFocus(MainWindow());
             Reading(0, 60);
             ASSERT_TRUE(host::PressSoftKey(0));
         },
         [&] {
             line = FirstLine();
             EXPECT_EQ(host::FocusWindow(), g_reportView);
         }});
    EXPECT_EQ(line, " battery level : 60%");
}

TEST_F(MainWindowTest, RightKeyChangesNothingNotEvenTheFocus) {
    std::string before;
    Run({[&] {
             before = ViewText();
             OsSetFocus(MainWindow());
             // A new charge makes sure that a report, if the key made one, would differ from the
             // text kept in before.
             Reading(0, 60);
             ASSERT_TRUE(host::PressSoftKey(1));
         },
         [&] {
             EXPECT_EQ(ViewText(), before);
             EXPECT_EQ(host::FocusWindow(), MainWindow());
         }});
}

TEST_F(MainWindowTest, SoftKeysAreLabelledFromTheStringTable) {
    Run({[] {
        const std::vector<host::SoftKey> keys = host::SoftKeys(MainWindow());
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[0].command, CMD_REFRESH);
        EXPECT_EQ(Narrow(keys[0].label), "Refresh");
        EXPECT_EQ(keys[1].command, CMD_SPARE_KEY);
        EXPECT_EQ(Narrow(keys[1].label), " ");
    }});
}

TEST_F(MainWindowTest, ActivationFocusesTheViewAndDeactivationLeavesTheFocus) {
    Run({[] {
        OsSetFocus(MainWindow());
        host::ActivateWindow(MainWindow());
        EXPECT_EQ(host::FocusWindow(), g_reportView);
        OsSetFocus(MainWindow());
        // The focus is on the main window again, so a deactivation that focused the view as
        // activation does would show.
        OsSendMessage(MainWindow(), WM_ACTIVATE, WA_INACTIVE, 0);
        EXPECT_EQ(host::FocusWindow(), MainWindow());
    }});
}

TEST_F(MainWindowTest, TheViewsOwnNotificationsNeverMakeAReport) {
    Run({[] {
        const std::string before = ViewText();
        Reading(0, 60);
        // Sent in two forms: with a notification code and the view's handle, then with code 0 and
        // no handle, as a menu command would come. The identifier alone has to keep both from
        // being taken for the refresh command.
        OsSendMessage(MainWindow(), WM_COMMAND, MakeWParam(ID_REPORT_VIEW, EN_CHANGE),
                      reinterpret_cast<OsLParam>(g_reportView));
        OsSendMessage(MainWindow(), WM_COMMAND, MakeWParam(ID_REPORT_VIEW, 0), 0);
        EXPECT_EQ(ViewText(), before);
    }});
}

TEST_F(MainWindowTest, TheViewFollowsTheClientArea) {
    Run({[] {
        const int linesBefore = host::EditLineCount(g_reportView);
        host::SetScreenSize(24, 6);
        host::WindowInfo view{};
        ASSERT_TRUE(host::GetWindowInfo(g_reportView, &view));
        EXPECT_EQ(view.rect.left, 0);
        EXPECT_EQ(view.rect.top, 0);
        EXPECT_EQ(view.rect.right, 24);
        // The screen is 6 rows high and the view gets 4, so it follows the client area and not the
        // whole window.
        EXPECT_EQ(view.rect.bottom, 4);
        // Wrapped anew at the narrower width, with the caret at its end still in view.
        EXPECT_GT(host::EditLineCount(g_reportView), linesBefore);
        int caretLine = 0;
        host::EditCaret(g_reportView, &caretLine, nullptr);
        EXPECT_GE(caretLine, host::EditFirstVisibleLine(g_reportView));
        EXPECT_LT(caretLine, host::EditFirstVisibleLine(g_reportView) + 4);
    }});
}

TEST_F(MainWindowTest, TypedTextIsWipedByTheNextReport) {
    std::string report;
    Run({[&] {
             report = ViewText();
             host::PostCharInput(u'Q');
             host::PostCharInput(u'Z');
         },
         [] { EXPECT_NE(ViewText().find("QZ"), std::string::npos) << ViewText(); }, [] { host::AdvanceClock(MINUTE); },
         [&] {
             EXPECT_EQ(ViewText().find("QZ"), std::string::npos);
             // The typed letters are gone because the minute's report replaced the whole text, not
             // because they were taken out.
             EXPECT_NE(ViewText().find(" time running: 0h:1m\n"), std::string::npos);
         }});
}

TEST_F(MainWindowTest, At103PercentThePreviousReportStaysWhole) {
    std::string report;
    Run({[&] {
             report = ViewText();
             // The reading has external power on, yet the tick adds no charging minute. The
             // running minute still counts, so the two tallies part ways here.
             Reading(1, 103);
             host::AdvanceClock(MINUTE);
         },
         [&] {
             EXPECT_EQ(ViewText(), report);
             EXPECT_EQ(g_runTallies.minutesRunning, 1);
             EXPECT_EQ(g_runTallies.chargingMinutes, 0);
         }});
}

}  // namespace
