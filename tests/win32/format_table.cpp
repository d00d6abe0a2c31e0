// Prints what the real formatter (FormatMessageW, through the Win32 backend) makes of every report
// text with a table of arguments, one record a line: format, argument, result, tab-separated, with
// CR, LF and backslash escaped (\r, \n, \\). format_message_results.txt holds its output; the host
// formatter's test reads the same file and expects the same results apart from CR LF.
// Regenerate with: wine format_table.exe > tests/win32/format_message_results.txt
#include <climits>
#include <string>

#include "estimate/report.h"
#include "estimate/report_texts.h"
#include "tests/win32/wine_check.h"

namespace {

std::string EscapedUtf16(const char16_t* text) { return Escaped(reinterpret_cast<const wchar_t*>(text)); }

}  // namespace

int wmain() {
    // The three minute texts are one text; it is printed once.
    const char16_t* withArgument[] = {TEXT_LEVEL,           TEXT_START_LEVEL, TEXT_TIME_RUNNING,
                                      TEXT_RUNNING_MINUTES, TEXT_TIME_LEFT,   TEXT_TALK_TIME_LEFT};
    const char16_t* withoutArgument[] = {TEXT_CHARGING, TEXT_BATTERY, TEXT_FULL_BATTERY, TEXT_LINE_BREAK,
                                         TEXT_CLOSING_NOTE};
    const std::int32_t arguments[] = {0, 1, -1, 3, 59, -36, -5, 80, 255, 1900, INT32_MAX, INT32_MIN};

    const auto print = [](const char16_t* text, std::int32_t argument) {
        char16_t buffer[REPORT_LINE_UNITS];
        const std::intptr_t list[] = {argument};
        const std::uint32_t length = OsFormatMessage(FORMAT_MESSAGE_FROM_STRING, text, buffer, REPORT_LINE_UNITS, list);
        const std::string result = length == 0 ? "(failed)" : EscapedUtf16(buffer);
        WriteOut(EscapedUtf16(text) + "\t" + std::to_string(argument) + "\t" + result + "\n");
    };
    for (const char16_t* text : withArgument) {
        for (const std::int32_t argument : arguments) {
            print(text, argument);
        }
    }
    for (const char16_t* text : withoutArgument) {
        print(text, 0);
    }
    return 0;
}
