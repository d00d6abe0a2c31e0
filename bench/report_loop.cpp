// Makes N reports (N from the command line) through the host services, for counting instructions
// per report under callgrind: run it for two values of N and divide the difference.
#include <cstdlib>
#include <string>

#include "estimate/report.h"
#include "platform/host/host.h"
#include "tests/report_view.h"

int main(int argc, char** argv) {
    const long reports = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    host::UseVirtualClock();
    if (argc > 2) {
        host::SetPowerSupplyDir(argv[2]);
    } else {
        report_view::Reading(0, 80);
    }
    g_reportView = report_view::Make();
    RefreshReport(ReportTrigger::Request);
    for (long i = 0; i < reports; ++i) {
        RefreshReport(ReportTrigger::MinuteTick);
    }
    return 0;
}
