// Windows: made, shown, destroyed, and their client areas. A top-level window is the phone's main
// window put on a desktop, so it gets what a desktop window has there: a frame that sizes it, the
// system menu, the minimise and maximise buttons, a phone-like size that fits the monitor, and the
// note bar along its foot (note_bar.cpp), whose height is not part of the client area the
// application is given.
#include <algorithm>

#include "platform/win32/win32.h"

namespace {

// The size a new top-level window opens at when its maker leaves it to the system, in pixels at
// 96 DPI: a phone's, upright, as the Linux desktop window opens. The report fits it at any DPI.
constexpr int PHONE_WIDTH = 360;
constexpr int PHONE_HEIGHT = 640;

bool IsTopLevelStyle(std::uint32_t style) { return (style & (WS_CHILD | WS_POPUP)) == 0; }

// Smaller where the work area of the window's monitor is smaller, then moved inside it.
void FitIntoWorkArea(HWND window) {
    RECT rect{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetWindowRect(window, &rect) ||
        !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        return;
    }
    const RECT& work = monitor.rcWork;
    const LONG width = std::min(rect.right - rect.left, work.right - work.left);
    const LONG height = std::min(rect.bottom - rect.top, work.bottom - work.top);
    const LONG left = std::clamp(rect.left, work.left, work.right - width);
    const LONG top = std::clamp(rect.top, work.top, work.bottom - height);
    if (left != rect.left || top != rect.top || width != rect.right - rect.left || height != rect.bottom - rect.top) {
        SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The class's icons as the window's own too, for what asks the window (WM_GETICON), as task
// switchers do.
void SetIconsOfClass(HWND window) {
    SendMessageW(window, WM_SETICON, ICON_BIG, static_cast<LPARAM>(GetClassLongPtrW(window, GCLP_HICON)));
    SendMessageW(window, WM_SETICON, ICON_SMALL, static_cast<LPARAM>(GetClassLongPtrW(window, GCLP_HICONSM)));
}

}  // namespace

OsWindow OsCreateWindowEx(std::uint32_t exStyle, const char16_t* className, const char16_t* title, std::uint32_t style,
                          std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, OsWindow parent,
                          std::uintptr_t menuOrId, OsInstance instance, void* param) {
    const bool topLevel = IsTopLevelStyle(style);
    if (topLevel) {
        style |= WS_OVERLAPPEDWINDOW;
        if (width == CW_USEDEFAULT) {
            // A new window opens on the primary monitor, drawn at the system's DPI; a move to
            // another monitor brings WM_DPICHANGED with a size for its DPI.
            RECT work{};
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
            const int dpi = static_cast<int>(SystemDpi());
            width =
                std::min(MulDiv(PHONE_WIDTH, dpi, USER_DEFAULT_SCREEN_DPI), static_cast<int>(work.right - work.left));
            height =
                std::min(MulDiv(PHONE_HEIGHT, dpi, USER_DEFAULT_SCREEN_DPI), static_cast<int>(work.bottom - work.top));
        }
    }
    const HWND window =
        CreateWindowExW(exStyle, ToWide(className), ToWide(title), style, x, y, width, height, ToHwnd(parent),
                        reinterpret_cast<HMENU>(menuOrId), ToHinstance(instance), param);
    if (window != nullptr && (style & WS_CHILD) != 0) {
        SetMessageFontForWindowDpi(window);
    }
    if (window != nullptr && topLevel) {
        SetIconsOfClass(window);
        FitIntoWorkArea(window);
    }
    return ToOsWindow(window);
}

// The result tells whether the window was visible before, not whether the call succeeded.
int OsShowWindow(OsWindow window, int showState) { return ShowWindow(ToHwnd(window), showState); }

int OsUpdateWindow(OsWindow window) { return UpdateWindow(ToHwnd(window)); }

int OsDestroyWindow(OsWindow window) { return DestroyWindow(ToHwnd(window)); }

int OsGetClientRect(OsWindow window, OsRect* rect) {
    RECT client{};
    if (rect == nullptr || !GetClientRect(ToHwnd(window), &client)) {
        return 0;
    }
    client.bottom = std::max(client.top, client.bottom - NoteBarHeight(ToHwnd(window)));
    *rect = {client.left, client.top, client.right, client.bottom};
    return 1;
}

int OsMoveWindow(OsWindow window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 int repaint) {
    return MoveWindow(ToHwnd(window), x, y, width, height, repaint);
}
