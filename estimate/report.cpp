/*
 * Builds a battery report and appends it piece by piece to the view held in a global.
 * RefreshReport turns a power reading into a level, updates the run's tallies and prints from
 * both. Each piece is formatted by PrintReportLine and added by AppendReportText, so call order is
 * screen order.
 */
#include "estimate/report.h"

#include <algorithm>
#include <limits>

#include "estimate/report_texts.h"

RunTallies g_runTallies{};
OsWindow g_reportView{};

namespace {

// The percent a level stands for, kept in range for tallies at any value.
std::int32_t ShownPercent(std::int32_t level) {
    // Added in 64 bits, as a level near the 32-bit maximum would overflow before the clamp.
    const std::int64_t percent = std::int64_t{level} + LEVEL_OFFSET;
    return static_cast<std::int32_t>(std::min<std::int64_t>(percent, std::numeric_limits<std::int32_t>::max()));
}

// Two calls, since a text takes one argument; the hours text has no line feed, so 2 and 15 join as
// "2h:15m".
void PrintTimeLine(const char16_t* hoursText, const char16_t* minutesText, std::int32_t minutes) {
    const HoursMinutes split = SplitHoursMinutes(minutes);
    PrintReportLine(hoursText, split.hours);
    PrintReportLine(minutesText, split.minutes);
}

}  // namespace

int RefreshReport(ReportTrigger trigger) {
    if (g_reportView == nullptr) {
        return 0;
    }
    OsPowerStatus status{};
    OsGetSystemPowerStatusEx(&status, 1);
    const PowerReading reading{status.ACLineStatus, status.BatteryLifePercent};

    const std::int32_t level = ComputeLevel(reading.batteryPercent);
    if (IsSkippedLevel(level)) {
        return 0;  // the previous report stays on screen
    }
    ClearReport();
    // Any other line status prints neither word, and the report goes on.
    if (reading.externalPower == EXTERNAL_POWER_ON) {
        PrintReportLine(TEXT_CHARGING, 0);
        CountChargingMinute(g_runTallies, reading, trigger);
    } else if (reading.externalPower == EXTERNAL_POWER_OFF) {
        PrintReportLine(TEXT_BATTERY, 0);
    }
    PrintReportLine(TEXT_LEVEL, ShownPercent(level));
    PrintReportLine(TEXT_START_LEVEL, ShownPercent(g_runTallies.highestLevel));
    // Raised after the line above has printed, so that line shows the value from before this
    // reading.
    RaiseHighestLevel(g_runTallies, level);

    const EstimateResult estimate = ComputeEstimate(g_runTallies, level);
    PrintTimeLine(TEXT_TIME_RUNNING, TEXT_RUNNING_MINUTES, g_runTallies.minutesRunning);
    PrintTimeLine(TEXT_TIME_LEFT, TEXT_STANDBY_MINUTES, estimate.standbyMinutesLeft);
    PrintTimeLine(TEXT_TALK_TIME_LEFT, TEXT_TALK_MINUTES, estimate.talkMinutesLeft);
    if (estimate.standbyMinutesLeft > FULL_BATTERY_MINUTES) {
        PrintReportLine(TEXT_FULL_BATTERY, 0);
        PrintReportLine(TEXT_LINE_BREAK, 0);
    }
    PrintReportLine(TEXT_CLOSING_NOTE, 0);
    return 1;
}

int PrintReportLine(const char16_t* text, std::int32_t argument) {
    char16_t buffer[REPORT_LINE_UNITS];
    const std::intptr_t arguments[] = {argument};
    // A result over 259 units also returns 0, so a long line is dropped whole, not cut.
    if (OsFormatMessage(FORMAT_MESSAGE_FROM_STRING, text, buffer, REPORT_LINE_UNITS, arguments) == 0) {
        return 0;  // a failed format may leave the buffer unterminated: append nothing
    }
    return AppendReportText(buffer);
}

int AppendReportText(const char16_t* text) {
    const int length = OsGetWindowTextLength(g_reportView);
    // An empty selection at the end makes the replace below an insertion; otherwise it would
    // overwrite selected text or insert at the caret.
    OsSendMessage(g_reportView, EM_SETSEL, static_cast<OsWParam>(length), length);
    OsSendMessage(g_reportView, EM_REPLACESEL, 0, reinterpret_cast<OsLParam>(text));
    return 1;
}

int ClearReport() { return OsSetWindowText(g_reportView, u""); }
