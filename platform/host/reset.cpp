// Back to a fresh process, for tests: every piece of the window system drops what it holds.
#include "platform/host/power_supply.h"
#include "platform/host/window_core.h"

namespace host {

void Reset() {
    // The hooks go first, so that nothing a test left behind is called while windows go.
    detail::ResetQueue();
    detail::ResetMessageBoxes();
    detail::ResetRemoteWindows();
    detail::ResetWindows();
    detail::ResetFocus();
    detail::ResetQueue();  // what the system controls posted while they went
    detail::ResetTimers();
    detail::ResetSoftKeyBars();
    detail::ResetClasses();
    detail::ResetFailures();
    detail::ResetPowerStatus();
    UseRealClock();
}

}  // namespace host
