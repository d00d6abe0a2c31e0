// The modal message box.
#include "platform/win32/win32.h"

// Blocks until answered; returns the chosen button's identifier, or 0 on failure.
int OsMessageBox(OsWindow owner, const char16_t* text, const char16_t* caption, std::uint32_t type) {
    return MessageBoxW(ToHwnd(owner), ToWide(text), ToWide(caption), type);
}
