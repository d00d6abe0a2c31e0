// Makes N reports (N from the command line) through the host services, for counting instructions
// per report under callgrind: run it for two values of N and divide the difference.
#include <cstdlib>
#include <string>

#include "estimate/report.h"
#include "platform/host/host.h"

namespace {

OsResult ParentProc(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    return OsDefWindowProc(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    const long reports = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    host::UseVirtualClock();
    if (argc > 2) {
        host::SetPowerSupplyDir(argv[2]);
    } else {
        OsPowerStatus status{};
        status.BatteryLifePercent = 80;
        host::SetPowerStatusOverride(&status);
    }
    OsWndClass windowClass{};
    windowClass.lpfnWndProc = ParentProc;
    windowClass.hInstance = host::ProgramInstance();
    windowClass.lpszClassName = u"loop";
    OsRegisterClass(&windowClass);
    OsWindow parent = OsCreateWindowEx(0, u"loop", u"loop", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                       CW_USEDEFAULT, nullptr, 0, host::ProgramInstance(), nullptr);
    g_reportView = OsCreateWindowEx(0, u"edit", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, 0, 0, 40,
                                    18, parent, 101, host::ProgramInstance(), nullptr);
    RefreshReport(ReportTrigger::Request);
    for (long i = 0; i < reports; ++i) {
        RefreshReport(ReportTrigger::MinuteTick);
    }
    return 0;
}
