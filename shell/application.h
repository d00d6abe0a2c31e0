// Start-up: one copy at a time, the main window class, the main window and the message loop.
// ApplicationMain itself is declared in platform/platform.h, for the backend's process entry.
#pragma once

#include <cstdint>

#include "platform/platform.h"

std::uint16_t RegisterMainWindowClass(OsInstance instance);
int CreateMainWindow(OsInstance instance, int showState);
