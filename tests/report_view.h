// Shared by the tests and benchmarks of the report and the application: a fresh process, a view
// made as the main window makes it, under a plain parent window, and fixed power readings.
#pragma once

#include <cstdint>

#include "estimate/report.h"
#include "platform/host/testing.h"
#include "platform/platform.h"
#include "shell/main_window.h"

namespace report_view {

// The window system and the application's process-wide values as a new process has them, on the
// virtual clock.
inline void FreshProcess() {
    host::Reset();
    host::UseVirtualClock();
    g_runTallies = {};
    g_reportView = nullptr;
    g_instance = nullptr;
}

inline OsResult ParentProc(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    return OsDefWindowProc(window, message, wParam, lParam);
}

// A parent window filling the screen and the multi-line edit view inside it, on a fresh host.
inline OsWindow Make() {
    OsWndClass windowClass{};
    windowClass.lpfnWndProc = ParentProc;
    windowClass.hInstance = host::ProgramInstance();
    windowClass.lpszClassName = u"report-parent";
    OsRegisterClass(&windowClass);
    OsWindow parent = OsCreateWindowEx(0, u"report-parent", u"", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, nullptr, 0, host::ProgramInstance(), nullptr);
    return OsCreateWindowEx(0, u"edit", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_AUTOVSCROLL | ES_MULTILINE, 0,
                            0, 40, 18, parent, 101, host::ProgramInstance(), nullptr);
}

inline void Reading(std::uint8_t externalPower, std::uint8_t percent) {
    OsPowerStatus status{};
    status.ACLineStatus = externalPower;
    status.BatteryLifePercent = percent;
    status.BatteryLifeTime = status.BatteryFullLifeTime = POWER_TIME_UNKNOWN;
    host::SetPowerStatusOverride(&status);
}

}  // namespace report_view
