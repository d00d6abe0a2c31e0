// The whole application on the host window system, in virtual time: start-up, the main window's
// messages, soft keys, focus, the minute timer, failures and the single-instance rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "estimate/report.h"
#include "platform/host/host.h"
#include "resources/resources.h"
#include "shell/application.h"
#include "shell/main_window.h"
#include "tests/report_view.h"
#include "tests/unit/test_text.h"

namespace {

constexpr host::Millis MINUTE = 60000;

class ApplicationTest : public ::testing::Test {
protected:
    using Step = std::function<void()>;

    void SetUp() override { Reading(0, 80); }

    static void Reading(std::uint8_t externalPower, std::uint8_t percent) {
        report_view::Reading(externalPower, percent);
    }
    static OsWindow MainWindow() { return OsFindWindow(MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE); }
    static std::string ViewText() { return Narrow(host::WindowText(g_reportView)); }
    static std::string FirstLine() {
        const std::string text = ViewText();
        return text.substr(0, text.find('\n'));
    }

    // Runs ApplicationMain; each time the loop falls idle the next step runs, and after the last one
    // the window is closed. Returns the exit code.
    static int Run(std::vector<Step> steps) {
        std::size_t next = 0;
        host::SetIdleWait([&](host::Millis) {
            if (next < steps.size()) {
                steps[next++]();
            } else if (OsWindow window = MainWindow(); window != nullptr) {
                OsPostMessage(window, WM_CLOSE, 0, 0);
            } else {
                OsPostQuitMessage(99);  // a loop still running with no window left
            }
        });
        return ApplicationMain(host::ProgramInstance(), nullptr, u"", SW_SHOWDEFAULT);
    }
};

TEST_F(ApplicationTest, FirstReportComesFromThePostedRefresh) {
    ASSERT_NE(RegisterMainWindowClass(host::ProgramInstance()), 0);
    ASSERT_EQ(CreateMainWindow(host::ProgramInstance(), SW_SHOWDEFAULT), 1);
    EXPECT_EQ(ViewText(), "") << "no report while the window is created";
    host::PumpPending();
    EXPECT_EQ(FirstLine(), " battery level : 80%");
    EXPECT_NE(ViewText().find(" time running: 0h:0m\n"), std::string::npos);
    EXPECT_EQ(host::FocusWindow(), g_reportView);
}

TEST_F(ApplicationTest, ClosingEndsTheLoopWithExitCodeZero) {
    bool sawReport = false;
    EXPECT_EQ(Run({[&] { sawReport = FirstLine() == " battery level : 80%"; }}), 0);
    EXPECT_TRUE(sawReport);
    EXPECT_FALSE(host::IsWindow(g_reportView));
}

TEST_F(ApplicationTest, TimerMessagesCountMinutesWhateverTheirIdentifier) {
    EXPECT_EQ(Run({[] {
                  OsSendMessage(MainWindow(), WM_TIMER, ID_MINUTE_TIMER, 0);
                  OsSendMessage(MainWindow(), WM_TIMER, 99, 0);
              }}),
              0);
    EXPECT_EQ(g_runTallies.minutesRunning, 2);
}

TEST_F(ApplicationTest, ADayOfMinuteTicks) {
    int minutes = 0;
    std::string lastTimeLine;
    host::SetIdleWait([&](host::Millis deadline) {
        if (minutes == 24 * 60) {
            const std::string text = ViewText();
            const std::size_t at = text.find(" time running:");
            lastTimeLine = text.substr(at, text.find('\n', at) - at);
            OsPostMessage(MainWindow(), WM_CLOSE, 0, 0);
            return;
        }
        ASSERT_EQ(deadline, (minutes + 1) * MINUTE);
        host::AdvanceClock(deadline - host::Now());
        ++minutes;
    });
    EXPECT_EQ(ApplicationMain(host::ProgramInstance(), nullptr, u"", SW_SHOWDEFAULT), 0);
    EXPECT_EQ(g_runTallies.minutesRunning, 24 * 60);
    EXPECT_EQ(lastTimeLine, " time running: 24h:0m");
}

TEST_F(ApplicationTest, OnlyTheMinuteTickCountsChargingMinutes) {
    Reading(1, 50);
    EXPECT_EQ(Run({[] { host::AdvanceClock(MINUTE); }, [] { host::PressSoftKey(0); }, [] { host::PressSoftKey(0); }}),
              0);
    EXPECT_EQ(g_runTallies.minutesRunning, 1);
    EXPECT_EQ(g_runTallies.chargingMinutes, 1);
}

TEST_F(ApplicationTest, LeftKeyReportsAndFocusesTheView) {
    std::string line;
    Run({[] {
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

TEST_F(ApplicationTest, RightKeyChangesNothingNotEvenTheFocus) {
    std::string before;
    Run({[&] {
             before = ViewText();
             OsSetFocus(MainWindow());
             Reading(0, 60);
             ASSERT_TRUE(host::PressSoftKey(1));
         },
         [&] {
             EXPECT_EQ(ViewText(), before);
             EXPECT_EQ(host::FocusWindow(), MainWindow());
         }});
}

TEST_F(ApplicationTest, SoftKeysAreLabelledFromTheStringTable) {
    Run({[] {
        const std::vector<host::SoftKey> keys = host::SoftKeys(MainWindow());
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[0].command, CMD_REFRESH);
        EXPECT_EQ(Narrow(keys[0].label), "Refresh");
        EXPECT_EQ(keys[1].command, CMD_SPARE_KEY);
        EXPECT_EQ(Narrow(keys[1].label), " ");
    }});
}

TEST_F(ApplicationTest, ActivationFocusesTheViewAndDeactivationLeavesTheFocus) {
    Run({[] {
        OsSetFocus(MainWindow());
        host::ActivateWindow(MainWindow());
        EXPECT_EQ(host::FocusWindow(), g_reportView);
        OsSetFocus(MainWindow());
        OsSendMessage(MainWindow(), WM_ACTIVATE, WA_INACTIVE, 0);
        EXPECT_EQ(host::FocusWindow(), MainWindow());
    }});
}

TEST_F(ApplicationTest, TheViewsOwnNotificationsNeverMakeAReport) {
    Run({[] {
        const std::string before = ViewText();
        Reading(0, 60);
        OsSendMessage(MainWindow(), WM_COMMAND, MakeWParam(ID_REPORT_VIEW, EN_CHANGE),
                      reinterpret_cast<OsLParam>(g_reportView));
        OsSendMessage(MainWindow(), WM_COMMAND, MakeWParam(ID_REPORT_VIEW, 0), 0);
        EXPECT_EQ(ViewText(), before);
    }});
}

TEST_F(ApplicationTest, TypedTextIsWipedByTheNextReport) {
    std::string report;
    Run({[&] {
             report = ViewText();
             host::TypeChar(u'Q');
             host::TypeChar(u'Z');
         },
         [] { EXPECT_NE(ViewText().find("QZ"), std::string::npos) << ViewText(); },
         [] { host::AdvanceClock(MINUTE); },
         [&] {
             EXPECT_EQ(ViewText().find("QZ"), std::string::npos);
             EXPECT_NE(ViewText().find(" time running: 0h:1m\n"), std::string::npos);
         }});
}

TEST_F(ApplicationTest, At103PercentThePreviousReportStaysWhole) {
    std::string report;
    Run({[&] {
             report = ViewText();
             Reading(1, 103);
             host::AdvanceClock(MINUTE);
         },
         [&] {
             EXPECT_EQ(ViewText(), report);
             EXPECT_EQ(g_runTallies.minutesRunning, 1);
             EXPECT_EQ(g_runTallies.chargingMinutes, 0);
         }});
}

// Each way start-up can fail ends the program with exit code 0 and no window; once the main window
// exists, a failure to make its bar or view is told in our box.
struct StartUpFailure {
    const char* name;
    host::Failure failure;
    bool showsBox;
};

class StartUpFailureTest : public ApplicationTest, public ::testing::WithParamInterface<StartUpFailure> {};

TEST_P(StartUpFailureTest, EndsWithExitCodeZeroAndNoWindow) {
    host::InjectFailure(GetParam().failure);
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(MainWindow(), nullptr);
    const std::vector<host::MessageBoxRecord> boxes = host::MessageBoxesShown();
    if (!GetParam().showsBox) {
        EXPECT_TRUE(boxes.empty());
        return;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Narrow(boxes[0].caption), "Tollwick cannot start");
    EXPECT_EQ(Narrow(boxes[0].text), "The soft keys or the report view could not be made. Tollwick will close.");
    EXPECT_EQ(boxes[0].type, MB_ICONERROR);
}

INSTANTIATE_TEST_SUITE_P(Failures, StartUpFailureTest,
                         ::testing::Values(StartUpFailure{"SoftKeyBar", host::Failure::SoftKeyBar, true},
                                           StartUpFailure{"CreateEdit", host::Failure::CreateEdit, true},
                                           StartUpFailure{"RegisterClass", host::Failure::RegisterClass, false},
                                           StartUpFailure{"CreateMainWindow", host::Failure::CreateMainWindow, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });



OsResult RecordingProc(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    static std::vector<std::uint32_t>* log = nullptr;
    if (window == nullptr) {  // the test hands over its log this way
        log = reinterpret_cast<std::vector<std::uint32_t>*>(lParam);
        return 0;
    }
    if (log != nullptr) {
        log->push_back(message);
    }
    return OsDefWindowProc(window, message, wParam, lParam);
}

OsWindow MakeWindow(const char16_t* className, const char16_t* title) {
    OsWndClass windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = host::ProgramInstance();
    windowClass.lpszClassName = className;
    OsRegisterClass(&windowClass);
    return OsCreateWindowEx(0, className, title, 0, 0, 0, 10, 10, nullptr, 0, host::ProgramInstance(), nullptr);
}

TEST_F(ApplicationTest, SecondStartBringsTheFirstForwardAndLeaves) {
    std::vector<std::uint32_t> log;
    RecordingProc(nullptr, 0, 0, reinterpret_cast<OsLParam>(&log));
    const OsWindow first = MakeWindow(u"TollWick", u"TOLLWICK 0.7");  // matching ignores case
    host::SetIdleWait([](host::Millis) { FAIL() << "the second copy must not run a loop"; });
    EXPECT_EQ(ApplicationMain(host::ProgramInstance(), nullptr, u"", SW_SHOWDEFAULT), 0);
    EXPECT_EQ(host::ActiveWindow(), first);
    EXPECT_NE(std::find(log.begin(), log.end(), WM_ACTIVATE), log.end());
    EXPECT_EQ(host::Windows().size(), 1u);
    RecordingProc(nullptr, 0, 0, 0);
}

TEST_F(ApplicationTest, SecondStartNeverRegistersItsClass) {
    OsWindow activated = nullptr;
    const auto remote = reinterpret_cast<OsWindow>(std::uintptr_t{0x1230});
    host::SetRemoteWindows({[&](std::u16string_view, std::u16string_view) { return remote; },
                            [&](OsWindow window) {
                                activated = window;
                                return true;
                            }});
    EXPECT_EQ(ApplicationMain(host::ProgramInstance(), nullptr, u"", SW_SHOWDEFAULT), 0);
    EXPECT_EQ(activated, remote) << "the low bit is cleared on the way";
    host::SetRemoteWindows({});
    EXPECT_NE(RegisterMainWindowClass(host::ProgramInstance()), 0) << "the class was still free";
}

// A window that differs in class or title from the running copy's is not brought forward.
struct OtherWindow {
    const char* name;
    const char16_t* className;
    const char16_t* title;
};

class OtherWindowTest : public ApplicationTest, public ::testing::WithParamInterface<OtherWindow> {};

TEST_P(OtherWindowTest, IsNoRunningCopy) {
    const OtherWindow& c = GetParam();
    std::vector<std::uint32_t> log;
    RecordingProc(nullptr, 0, 0, reinterpret_cast<OsLParam>(&log));
    MakeWindow(c.className, c.title);
    bool ran = false;
    // Where the other window took the class name, this copy can only end at registration; either way
    // the other window is never brought forward.
    Run({[&] { ran = true; }});
    EXPECT_EQ(std::find(log.begin(), log.end(), WM_ACTIVATE), log.end());
    EXPECT_EQ(ran, std::u16string_view(c.className) != u"tollwick");
    RecordingProc(nullptr, 0, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(OnlyTheExactClassAndTitle, OtherWindowTest,
                         ::testing::Values(OtherWindow{"OlderTitle", u"tollwick", u"Tollwick 0.6"},
                                           OtherWindow{"OtherClass", u"other", u"Tollwick 0.7"},
                                           OtherWindow{"TitleWithASpace", u"tollwick", u"Tollwick 0.7 "}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
