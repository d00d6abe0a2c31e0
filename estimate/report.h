// The report routine: one complete report from a fresh power reading, written into the report view.
#pragma once

#include <cstdint>

#include "estimate/estimate.h"
#include "platform/platform.h"

// The format buffer of one report line, terminating zero included.
inline constexpr std::uint32_t REPORT_LINE_UNITS = 260;

// Process-wide: the tallies of this run, and the view the report is written into (0 until the
// main window has made it).
extern RunTallies g_runTallies;
extern OsWindow g_reportView;

// Writes one report; returns 0 when nothing was written (a skipped reading, or no view yet).
int RefreshReport(ReportTrigger trigger);
// Formats `text` with its one argument and appends it; appends nothing if formatting fails.
int PrintReportLine(const char16_t* text, std::int32_t argument);
int AppendReportText(const char16_t* text);
int ClearReport();
