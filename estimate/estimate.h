// The arithmetic of a report: the tallies kept while Tollwick runs, the level derived from a power
// reading, and the standby and talk estimates in whole minutes. No input or output.
#pragma once

#include <cstdint>

struct PowerReading {
    std::uint8_t externalPower;   // 1 external power, 0 battery, anything else unknown
    std::uint8_t batteryPercent;  // 0 to 255 as the platform reports it; above 100 is no charge level
};

struct RunTallies {
    std::int32_t minutesRunning;   // minute ticks since start
    std::int32_t chargingMinutes;  // minute ticks whose report saw external power
    std::int32_t highestLevel;     // highest level any report has seen; 0 before the first
};

struct EstimateResult {
    std::int32_t standbyMinutesLeft;  // never below 0
    std::int32_t talkMinutesLeft;     // never below 0
};

struct HoursMinutes {
    std::int32_t hours;
    std::int32_t minutes;
};

// Why a report is made: only the minute tick's report counts a charging minute.
enum class ReportTrigger { MinuteTick, Request };

inline constexpr std::uint8_t EXTERNAL_POWER_ON = 1;
inline constexpr std::uint8_t EXTERNAL_POWER_OFF = 0;
// Every reading is lowered by this many points before use; the report adds them back.
inline constexpr std::int32_t LEVEL_OFFSET = 3;
// Standby minutes counted for each point between 100 and the highest level seen.
inline constexpr std::int32_t MINUTES_PER_POINT_BEFORE_START = 25;
// Above this standby estimate (three days) the report says the battery is full.
inline constexpr std::int32_t FULL_BATTERY_MINUTES = 4320;

std::int32_t ComputeLevel(std::uint8_t batteryPercent);
// True for readings that make no report: 103 percent, and anything above 100 percent, which is
// not a charge level (the platform says 255 when it does not know).
bool IsSkippedLevel(std::int32_t level);
void CountMinuteTick(RunTallies& tallies);
void CountChargingMinute(RunTallies& tallies, const PowerReading& reading, ReportTrigger trigger);
void RaiseHighestLevel(RunTallies& tallies, std::int32_t level);
EstimateResult ComputeEstimate(const RunTallies& tallies, std::int32_t level);
HoursMinutes SplitHoursMinutes(std::int32_t minutes);
