// A fixture for tests of the whole application on the host window system, in virtual time: a
// battery at 80 percent, and a run of ApplicationMain driven step by step from its idle wait.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "estimate/report.h"
#include "platform/host/testing.h"
#include "shell/application.h"
#include "shell/main_window.h"
#include "tests/report_view.h"
#include "tests/unit/test_text.h"

inline constexpr host::Millis MINUTE = 60000;

class ApplicationFixture : public ::testing::Test {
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
