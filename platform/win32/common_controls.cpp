// The common controls, initialised before the main window class is registered.
#include "platform/win32/win32.h"

#include <commctrl.h>

void OsInitCommonControls() { InitCommonControls(); }
