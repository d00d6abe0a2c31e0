// Internal to the window files (windows.cpp, window_properties.cpp, default_window_proc.cpp): the
// record of each live window, in one table by handle.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/platform.h"

namespace host::detail {

struct WindowRecord {
    OsWindow parent;
    std::u16string className;  // as registered
    std::u16string title;
    OsWndProc procedure;
    bool systemClass;
    std::uint32_t style;  // WS_VISIBLE follows the window's visibility
    std::uintptr_t id;
    OsRect rect;  // in the parent's client coordinates
    bool enabled;
    bool destroying;
    void* data;
};

using WindowTable = std::map<std::uintptr_t, WindowRecord>;  // by handle, so in creation order

WindowTable& Table();
// The record of a live window, nullptr for any other handle. Look it up again after calling a
// procedure, which may have destroyed any window.
WindowRecord* Record(OsWindow window);
// Calls the window's procedure; 0 for a handle that names no window.
OsResult Deliver(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam);

}  // namespace host::detail
