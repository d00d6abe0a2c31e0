// Power status. The desktop has no extended call; its record starts with the same three bytes that
// the application relies on (AC line status first, charge percent third), and it is read afresh on
// every call, so there is nothing to refresh. Each reading also updates the note beside the report.
#include "platform/win32/win32.h"

int OsGetSystemPowerStatusEx(OsPowerStatus* status, int /*refresh*/) {
    SYSTEM_POWER_STATUS desktop{};
    if (status == nullptr || !GetSystemPowerStatus(&desktop)) {
        return 0;
    }
    status->ACLineStatus = desktop.ACLineStatus;
    status->BatteryFlag = desktop.BatteryFlag;
    status->BatteryLifePercent = desktop.BatteryLifePercent;
    status->Reserved1 = 0;
    status->BatteryLifeTime = desktop.BatteryLifeTime;
    status->BatteryFullLifeTime = desktop.BatteryFullLifeTime;
    ShowPowerNote(*status);
    return 1;
}
