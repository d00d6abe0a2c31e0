// The note that a desktop front end shows beside the report, outside the report view: why there is
// no report ("no battery found", "battery charge unknown"), or the platform's own time left, which
// rests on the rate the battery is drained at ("system: 3h:55m left", "system: 1h:10m to full").
// One copy of these texts for every backend; plain code with no allocation, so that the Windows
// builds without a C runtime can use it too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

// A time the platform does not know: Windows' BATTERY_LIFE_UNKNOWN.
inline constexpr std::uint32_t POWER_TIME_UNKNOWN = 0xFFFFFFFFu;

inline constexpr char16_t NO_BATTERY_NOTE[] = u"no battery found";
inline constexpr char16_t CHARGE_UNKNOWN_NOTE[] = u"battery charge unknown";

// A note's text, zero-terminated; empty when there is nothing to say.
struct PowerNote {
    static constexpr std::size_t CAPACITY = 48;
    char16_t text[CAPACITY];
    std::size_t length;
};

// The note for one power status. secondsToFull is the time to a full charge where the platform
// gives one (Linux does, Windows does not), else POWER_TIME_UNKNOWN. No charge (255): flag 128
// says no battery, anything else a charge that cannot be read. Otherwise the time left while on
// the battery, or the time to full while on external power, whichever the platform knows; nothing
// when it knows neither.
PowerNote MakePowerNote(const OsPowerStatus& status, std::uint32_t secondsToFull);
