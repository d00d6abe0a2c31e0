/*
 * Builds a short text from a power status inside a fixed-size PowerNote, without allocating.
 * MakePowerNote picks the case and the helpers append piece by piece, so the note must be emptied
 * before the first Append.
 */
#include "platform/power_note.h"

namespace {

constexpr std::uint8_t PERCENT_UNKNOWN = 255;
constexpr std::uint8_t FLAG_NO_BATTERY = 128;
constexpr std::uint8_t AC_OFFLINE = 0;
constexpr std::uint8_t AC_ONLINE = 1;

// Keeps the text zero-terminated after each call. One unit is held back for the zero, so at most
// 47 are stored and longer text is cut without notice.
void Append(PowerNote& note, const char16_t* text) {
    for (; *text != u'\0' && note.length + 1 < PowerNote::CAPACITY; ++text) {
        note.text[note.length++] = *text;
    }
    note.text[note.length] = u'\0';
}

void AppendNumber(PowerNote& note, std::uint32_t value) {
    // A 32-bit value has at most ten digits. They come out lowest first, 235 as 5, 3, 2, and are
    // reversed into `text`; do-while makes zero give "0".
    char16_t digits[11];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    char16_t text[12];
    for (std::size_t i = 0; i < count; ++i) {
        text[i] = digits[count - 1 - i];
    }
    text[count] = u'\0';
    Append(note, text);
}

// The report's own hours-and-minutes form, "3h:55m", of whole minutes (seconds cut down).
void AppendHoursMinutes(PowerNote& note, std::uint32_t seconds) {
    // 14100 seconds are 235 minutes, giving "3h:55m". Minutes are not padded: 11100 seconds give
    // "3h:5m".
    const std::uint32_t minutes = seconds / 60;
    AppendNumber(note, minutes / 60);
    Append(note, u"h:");
    AppendNumber(note, minutes % 60);
    Append(note, u"m");
}

}  // namespace

PowerNote MakePowerNote(const OsPowerStatus& status, std::uint32_t secondsToFull) {
    // Emptied by hand rather than zeroed whole: the Windows builds without a C runtime have no
    // memset for the compiler to call.
    PowerNote note;
    note.length = 0;
    note.text[0] = u'\0';
    if (status.BatteryLifePercent == PERCENT_UNKNOWN) {
        Append(note, status.BatteryFlag == FLAG_NO_BATTERY ? NO_BATTERY_NOTE : CHARGE_UNKNOWN_NOTE);
    } else if (status.ACLineStatus != AC_ONLINE && status.BatteryLifeTime != POWER_TIME_UNKNOWN) {
        // A line status that is neither offline nor online also gets here, and falls through to
        // the time to full when the time left is unknown.
        Append(note, u"system: ");
        AppendHoursMinutes(note, status.BatteryLifeTime);
        Append(note, u" left");
    } else if (status.ACLineStatus != AC_OFFLINE && secondsToFull != POWER_TIME_UNKNOWN) {
        Append(note, u"system: ");
        AppendHoursMinutes(note, secondsToFull);
        Append(note, u" to full");
    }
    return note;
}
