// The host's power status: read afresh from the Linux power-supply class on every request.
// Everything is read through fixed buffers (getdents64 rather than opendir, which allocates), so
// a report allocates nothing here.
#include "platform/host/power_supply.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/host/host.h"
#include "platform/host/power_supply_attribute.h"

namespace host::detail {
namespace {

constexpr const char* DEFAULT_POWER_SUPPLY_DIR = "/sys/class/power_supply";

enum class SupplyKind { Battery, External, Other };

SupplyKind KindOf(int folder, const char* entry) {
    AttributeText text;
    if (!ReadAttribute(folder, entry, "type", &text)) {
        return SupplyKind::Other;
    }
    const std::string_view type(text.bytes, text.length);
    if (type == "Battery") {
        return SupplyKind::Battery;
    }
    if (type == "Mains" || type == "USB" || type.starts_with("USB_") || type == "Wireless") {
        return SupplyKind::External;
    }
    return SupplyKind::Other;
}

// now/full as a whole percent, truncated; false when either is unreadable or full is 0.
bool RatioPercent(int folder, const char* entry, const char* nowName, const char* fullName, std::int64_t* percent) {
    std::int64_t now = 0;
    std::int64_t full = 0;
    if (!ReadNumber(folder, entry, nowName, &now) || !ReadNumber(folder, entry, fullName, &full) || full == 0) {
        return false;
    }
    *percent = now * 100 / full;
    return true;
}

// The sums from which the batteries' combined charge is taken, in each of the three weightings.
struct ChargeSums {
    int batteries = 0;
    std::int64_t percentSum = 0;
    bool allHaveEnergy = true;
    std::int64_t energyWeighted = 0;
    std::int64_t energyTotal = 0;
    bool allHaveCharge = true;
    std::int64_t chargeWeighted = 0;
    std::int64_t chargeTotal = 0;
};

void AddBattery(int folder, const char* entry, ChargeSums* sums) {
    std::int64_t percent = 0;
    if (!ReadNumber(folder, entry, "capacity", &percent) &&
        !RatioPercent(folder, entry, "energy_now", "energy_full", &percent) &&
        !RatioPercent(folder, entry, "charge_now", "charge_full", &percent)) {
        return;
    }
    if (percent > 100) {
        percent = 100;
    }
    ++sums->batteries;
    sums->percentSum += percent;
    std::int64_t full = 0;
    if (ReadNumber(folder, entry, "energy_full", &full) && full > 0) {
        sums->energyWeighted += percent * full;
        sums->energyTotal += full;
    } else {
        sums->allHaveEnergy = false;
    }
    if (ReadNumber(folder, entry, "charge_full", &full) && full > 0) {
        sums->chargeWeighted += percent * full;
        sums->chargeTotal += full;
    } else {
        sums->allHaveCharge = false;
    }
}

// Weighted mean, rounded to the nearest percent; 255 when no battery told its charge.
std::uint8_t CombinedPercent(const ChargeSums& sums) {
    std::int64_t weighted = sums.percentSum;
    std::int64_t total = sums.batteries;
    if (sums.batteries == 0) {
        return BATTERY_UNKNOWN;
    }
    if (sums.allHaveEnergy) {
        weighted = sums.energyWeighted;
        total = sums.energyTotal;
    } else if (sums.allHaveCharge) {
        weighted = sums.chargeWeighted;
        total = sums.chargeTotal;
    }
    return static_cast<std::uint8_t>((weighted + total / 2) / total);
}

std::uint8_t BatteryFlagFor(bool batteryPresent, bool charging, std::uint8_t percent) {
    if (!batteryPresent) {
        return BATTERY_FLAG_NO_BATTERY;
    }
    std::uint8_t flag = charging ? BATTERY_FLAG_CHARGING : 0;
    if (percent == BATTERY_UNKNOWN) {
        return charging ? flag : BATTERY_UNKNOWN;
    }
    if (percent > 66) {
        flag |= BATTERY_FLAG_HIGH;
    } else if (percent < 33) {
        flag |= BATTERY_FLAG_LOW;
    }
    if (percent < 5) {
        flag |= BATTERY_FLAG_CRITICAL;
    }
    return flag;
}

// Reading the setting once: the environment does not change under a running program.
const std::string& SettingDir() {
    static const std::string dir = [] {
        const char* value = std::getenv("TOLLWICK_POWER_SUPPLY_DIR");
        return std::string(value != nullptr && value[0] != '\0' ? value : DEFAULT_POWER_SUPPLY_DIR);
    }();
    return dir;
}

std::string g_testDir;  // empty: the setting holds
bool g_overridden = false;
OsPowerStatus g_override{};
OsPowerStatus g_last{};  // what the last request gave, for the screen's note
bool g_hasLast = false;

const std::string& CurrentDir() { return g_testDir.empty() ? SettingDir() : g_testDir; }

// What the supplies seen so far tell.
struct Survey {
    bool externalOnline = false;
    bool batteryPresent = false;
    bool charging = false;
    ChargeSums sums;
};

void SurveyEntry(int folder, const char* entry, Survey* survey) {
    std::int64_t number = 0;
    switch (KindOf(folder, entry)) {
    case SupplyKind::External:
        if (ReadNumber(folder, entry, "online", &number) && (number == 1 || number == 2)) {
            survey->externalOnline = true;
        }
        break;
    case SupplyKind::Battery:
        if (AttributeIs(folder, entry, "scope", "Device") ||
            (ReadNumber(folder, entry, "present", &number) && number == 0)) {
            break;  // a peripheral's battery, or an empty battery slot
        }
        survey->batteryPresent = true;
        survey->charging = survey->charging || AttributeIs(folder, entry, "status", "Charging");
        AddBattery(folder, entry, &survey->sums);
        break;
    case SupplyKind::Other:
        break;
    }
}

}  // namespace

OsPowerStatus ReadPowerSupply(const char* dir) {
    OsPowerStatus status{BATTERY_UNKNOWN, BATTERY_UNKNOWN, BATTERY_UNKNOWN, 0, BATTERY_LIFE_UNKNOWN,
                         BATTERY_LIFE_UNKNOWN};
    const int folder = open(dir, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (folder < 0) {
        return status;
    }
    Survey survey;
    alignas(8) char records[4096];
    for (;;) {
        const ssize_t got = getdents64(folder, records, sizeof records);
        if (got <= 0) {
            break;
        }
        for (ssize_t at = 0; at < got;) {
            unsigned short recordLength = 0;
            std::memcpy(&recordLength, records + at + offsetof(struct dirent64, d_reclen), sizeof recordLength);
            const char* name = records + at + offsetof(struct dirent64, d_name);
            at += recordLength == 0 ? got : recordLength;
            if (name[0] != '.') {  // the folder itself, its parent
                SurveyEntry(folder, name, &survey);
            }
        }
    }
    close(folder);

    if (survey.externalOnline || survey.charging) {
        status.ACLineStatus = 1;
    } else if (survey.batteryPresent) {
        status.ACLineStatus = 0;
    }
    status.BatteryLifePercent = CombinedPercent(survey.sums);
    status.BatteryFlag = BatteryFlagFor(survey.batteryPresent, survey.charging, status.BatteryLifePercent);
    return status;
}

void ResetPowerStatus() {
    g_testDir.clear();
    g_overridden = false;
    g_hasLast = false;
}

}  // namespace host::detail

namespace host {

void SetPowerSupplyDir(std::string dir) { detail::g_testDir = std::move(dir); }

std::string PowerSupplyDir() { return detail::CurrentDir(); }

void SetPowerStatusOverride(const OsPowerStatus* status) {
    detail::g_overridden = status != nullptr;
    if (status != nullptr) {
        detail::g_override = *status;
    }
}

bool LastPowerStatus(OsPowerStatus* status) {
    if (detail::g_hasLast) {
        *status = detail::g_last;
    }
    return detail::g_hasLast;
}

}  // namespace host

int OsGetSystemPowerStatusEx(OsPowerStatus* status, int /*refresh: every request reads afresh*/) {
    if (status == nullptr) {
        return 0;
    }
    *status = host::detail::g_overridden ? host::detail::g_override
                                         : host::detail::ReadPowerSupply(host::detail::CurrentDir().c_str());
    host::detail::g_last = *status;
    host::detail::g_hasLast = true;
    return 1;
}
