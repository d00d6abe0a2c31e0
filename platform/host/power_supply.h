// Internal to the host backend: the power status as the Linux power-supply class shows it.
#pragma once

#include "platform/platform.h"

namespace host::detail {

// BatteryFlag values, as the platform defines them.
inline constexpr std::uint8_t BATTERY_FLAG_HIGH = 1;
inline constexpr std::uint8_t BATTERY_FLAG_LOW = 2;
inline constexpr std::uint8_t BATTERY_FLAG_CRITICAL = 4;
inline constexpr std::uint8_t BATTERY_FLAG_CHARGING = 8;
inline constexpr std::uint8_t BATTERY_FLAG_NO_BATTERY = 128;
inline constexpr std::uint8_t BATTERY_UNKNOWN = 255;  // flag, percent and line status alike
inline constexpr std::uint32_t BATTERY_LIFE_UNKNOWN = 0xFFFFFFFF;

// Reads the power-supply folder `dir` (one entry per supply, usually symbolic links to device
// folders) into a status record. Never fails: what cannot be read or makes no sense counts as
// missing, and what cannot be told is reported as unknown (255). Reads with fixed buffers and
// allocates nothing.
//
// ACLineStatus: 1 when an external supply (Mains, USB, USB_*, Wireless) is online (1 or 2) or a
// system battery is charging; 0 when a system battery is present and nothing is online; else 255.
// BatteryLifePercent: the charge of the system batteries (type Battery, scope not Device, present
// not 0), each from capacity, else energy_now/energy_full, else charge_now/charge_full, capped at
// 100. Several batteries are weighted by energy_full when every one of them has it, else by
// charge_full when every one has that (the two units do not mix), else counted alike: a battery
// known only by its capacity has no size to weigh it by. 255 when no battery tells its charge.
OsPowerStatus ReadPowerSupply(const char* dir);

// Back to a fresh process's power status: the folder of the setting, no override. For Reset.
void ResetPowerStatus();

}  // namespace host::detail
