// Power status: read from the Linux power-supply class on every request (the reader in
// power_supply.cpp keeps its descriptors from one request to the next), or a fixed status a test
// set; the last status given, and the note on it with the time to full, are kept for the screen.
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
    const PowerNote& note = detail::State().lastPowerNote;
    return {note.text, note.length};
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
    state.lastPowerNote =
        MakePowerNote(*status, state.powerOverridden ? state.powerOverrideToFull : state.powerReader.SecondsToFull());
    return 1;
}
