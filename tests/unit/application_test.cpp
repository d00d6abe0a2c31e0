// The whole application on the host window system, in virtual time: start-up and its failures, the
// loop's end, long runs of minute ticks, and the single-instance rule.
#include <malloc.h>
#include <algorithm>

#include "tests/unit/application_fixture.h"
#include "tests/unit/report_shape.h"

namespace {

class ApplicationTest : public ApplicationFixture {};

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

// A year of minute ticks through the whole application, with a battery that discharges, charges and
// reads unknown in turn.
TEST_F(ApplicationTest, AYearOfMinuteTicks) {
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
            malformed +=
                report_shape::IsWellFormed(Narrow(host::WindowText(g_reportView)), static_cast<std::uint8_t>(lastPower))
                    ? 0
                    : 1;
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
