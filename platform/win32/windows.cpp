// Windows: made, shown, destroyed, and their client areas.
#include "platform/win32/win32.h"

// Win32 reads `menuOrId` as the control's identifier when `style` has WS_CHILD, and as a menu
// handle otherwise.
OsWindow OsCreateWindowEx(std::uint32_t exStyle, const char16_t* className, const char16_t* title, std::uint32_t style,
                          std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, OsWindow parent,
                          std::uintptr_t menuOrId, OsInstance instance, void* param) {
    const HWND window =
        CreateWindowExW(exStyle, ToWide(className), ToWide(title), style, x, y, width, height, ToHwnd(parent),
                        reinterpret_cast<HMENU>(menuOrId), ToHinstance(instance), param);
    // The font is set once creation has returned, so messages sent during creation come before it;
    // a failed creation skips it.
    if (window != nullptr && (style & WS_CHILD) != 0) {
        SetMessageFontForWindowDpi(window);
    }
    return ToOsWindow(window);
}

// The result tells whether the window was visible before, not whether the call succeeded.
int OsShowWindow(OsWindow window, int showState) { return ShowWindow(ToHwnd(window), showState); }

int OsUpdateWindow(OsWindow window) { return UpdateWindow(ToHwnd(window)); }

int OsDestroyWindow(OsWindow window) { return DestroyWindow(ToHwnd(window)); }

int OsGetClientRect(OsWindow window, OsRect* rect) {
    RECT client{};
    // On failure `rect` keeps its old contents. On success left and top are 0, so right and bottom
    // are the client area's width and height.
    if (rect == nullptr || !GetClientRect(ToHwnd(window), &client)) {
        return 0;
    }
    *rect = {client.left, client.top, client.right, client.bottom};
    return 1;
}

int OsMoveWindow(OsWindow window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 int repaint) {
    return MoveWindow(ToHwnd(window), x, y, width, height, repaint);
}
