// Keyboard focus.
#include "platform/win32/win32.h"

// Returns the window that had the focus before, or null.
OsWindow OsSetFocus(OsWindow window) { return ToOsWindow(SetFocus(ToHwnd(window))); }
