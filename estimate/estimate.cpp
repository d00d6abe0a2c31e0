#include "estimate/estimate.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t INT32_LOW = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t INT32_HIGH = std::numeric_limits<std::int32_t>::max();

// The arithmetic runs in 64 bits, where no tally value can overflow it; results come back clamped.
std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp(value, INT32_LOW, INT32_HIGH));
}

std::int32_t ClampToMinutesLeft(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, INT32_HIGH));
}

}  // namespace

std::int32_t ComputeLevel(std::uint8_t batteryPercent) {
    return static_cast<std::int32_t>(batteryPercent) - LEVEL_OFFSET;
}

bool IsSkippedLevel(std::int32_t level) { return level > 100 - LEVEL_OFFSET; }

void CountMinuteTick(RunTallies& tallies) {
    tallies.minutesRunning = ClampToInt32(std::int64_t{tallies.minutesRunning} + 1);
}

void CountChargingMinute(RunTallies& tallies, const PowerReading& reading, ReportTrigger trigger) {
    if (reading.externalPower == EXTERNAL_POWER_ON && trigger == ReportTrigger::MinuteTick) {
        tallies.chargingMinutes = ClampToInt32(std::int64_t{tallies.chargingMinutes} + 1);
    }
}

void RaiseHighestLevel(RunTallies& tallies, std::int32_t level) {
    tallies.highestLevel = std::max(tallies.highestLevel, level);
}

EstimateResult ComputeEstimate(const RunTallies& tallies, std::int32_t level) {
    const std::int64_t minutesBeforeStart =
        std::int64_t{MINUTES_PER_POINT_BEFORE_START} * (100 - std::int64_t{tallies.highestLevel});
    const std::int64_t minutesOnBattery =
        std::max<std::int64_t>(0, std::int64_t{tallies.minutesRunning} - tallies.chargingMinutes);
    const std::int64_t divisor = 100 - std::int64_t{level};
    // Only a skipped level would make the divisor zero; a caller that skips nothing gets no estimate.
    const std::int64_t minutesPerPoint = divisor == 0 ? 0 : (minutesOnBattery + minutesBeforeStart) / divisor;
    const std::int64_t standby = minutesPerPoint * (std::int64_t{level} - 1);
    // level x 1.8 in double precision equals level x 18 / 10 in integers for every level there is.
    const std::int64_t talk = std::int64_t{level} * 18 / 10;
    return {ClampToMinutesLeft(standby), ClampToMinutesLeft(talk)};
}

HoursMinutes SplitHoursMinutes(std::int32_t minutes) { return {minutes / 60, minutes % 60}; }
