// Power status: read from the Linux power-supply class on every request (the reader in
// power_supply.cpp keeps its descriptors from one request to the next), or a fixed status a test
// set; the last status given is kept for the screen's note.
#include <string>
#include <utility>

#include "platform/host/host.h"
#include "platform/host/window_system.h"

namespace host {
namespace {

constexpr const char* DEFAULT_POWER_SUPPLY_DIR = "/sys/class/power_supply";

const char* CurrentDir() {
    const std::string& named = detail::State().powerSupplyDir;
    return named.empty() ? DEFAULT_POWER_SUPPLY_DIR : named.c_str();
}

}  // namespace

void SetPowerSupplyDir(std::string dir) { detail::State().powerSupplyDir = std::move(dir); }

std::string PowerSupplyDir() { return CurrentDir(); }

bool LastPowerStatus(OsPowerStatus* status) {
    const detail::Process& state = detail::State();
    if (state.hasLastPower) {
        *status = state.lastPower;
    }
    return state.hasLastPower;
}

std::u16string_view LastPowerNote() {
    OsPowerStatus status{};
    if (!LastPowerStatus(&status) || status.BatteryLifePercent != detail::BATTERY_UNKNOWN) {
        return {};
    }
    return status.BatteryFlag == detail::BATTERY_FLAG_NO_BATTERY ? NO_BATTERY_NOTE : CHARGE_UNKNOWN_NOTE;
}

}  // namespace host

int OsGetSystemPowerStatusEx(OsPowerStatus* status, int /*refresh: every request reads afresh*/) {
    if (status == nullptr) {
        return 0;
    }
    host::detail::Process& state = host::detail::State();
    *status = state.powerOverridden ? state.powerOverride : state.powerReader.Read(host::CurrentDir());
    state.lastPower = *status;
    state.hasLastPower = true;
    return 1;
}
