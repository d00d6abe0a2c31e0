// Window timers: WM_TIMER to the window, no callback.
#include "platform/win32/win32.h"

std::uintptr_t OsSetTimer(OsWindow window, std::uintptr_t id, std::uint32_t periodMs) {
    return SetTimer(ToHwnd(window), id, periodMs, nullptr);
}
