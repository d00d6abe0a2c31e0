// Internal to the host backend: what the window system offers its own pieces (the edit control,
// the soft-key bar, the message box) beyond platform.h and host.h.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace host::detail {

// A class that every process has from the start, like the platform's "edit"; it survives Reset.
void RegisterSystemClass(const char16_t* className, OsWndProc windowProc);

OsWindow ParentOf(OsWindow window);
std::uintptr_t ControlIdOf(OsWindow window);
std::uint32_t StyleOf(OsWindow window);
bool HasFocus(OsWindow window);

// One pointer of per-window data for the window's class procedure (0 until set).
void* WindowData(OsWindow window);
void SetWindowData(OsWindow window, void* data);

// WM_COMMAND with MAKEWPARAM(control id, code) and the control's handle, sent to its parent
// inside the call, as a control notifies its parent.
void NotifyParent(OsWindow control, std::uint16_t code);

}  // namespace host::detail
