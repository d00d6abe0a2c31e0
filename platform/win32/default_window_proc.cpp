// The default window procedure, and the services that are messages to the window itself: its
// text, and any message sent.
#include "platform/win32/win32.h"

int OsSetWindowText(OsWindow window, const char16_t* text) { return SetWindowTextW(ToHwnd(window), ToWide(text)); }

int OsGetWindowTextLength(OsWindow window) { return GetWindowTextLengthW(ToHwnd(window)); }

OsResult OsSendMessage(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    return SendMessageW(ToHwnd(window), message, wParam, lParam);
}

OsResult OsDefWindowProc(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    const HWND handle = ToHwnd(window);
    // The phone had one screen; a desktop window may move to a monitor of another DPI.
    if (message == WM_DPICHANGED && lParam != 0) {
        OnDpiChanged(handle, LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    }
    // The desktop's default activation puts the focus on the activated window itself. The
    // application has already put it on a child, its view, where typed keys belong: leave it there.
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(handle, focus)) {
            return 0;
        }
    }
    return DefWindowProcW(handle, message, wParam, lParam);
}
