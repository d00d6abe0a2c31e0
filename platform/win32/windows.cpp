// Windows and window messages.
#include "platform/win32/win32.h"

OsWindow OsCreateWindowEx(std::uint32_t exStyle, const char16_t* className, const char16_t* title, std::uint32_t style,
                          std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, OsWindow parent,
                          std::uintptr_t menuOrId, OsInstance instance, void* param) {
    const HWND window =
        CreateWindowExW(exStyle, ToWide(className), ToWide(title), style, x, y, width, height, ToHwnd(parent),
                        reinterpret_cast<HMENU>(menuOrId), ToHinstance(instance), param);
    if (window != nullptr && (style & WS_CHILD) != 0) {
        SetMessageFontForWindowDpi(window);
    }
    return ToOsWindow(window);
}

int OsShowWindow(OsWindow window, int showState) { return ShowWindow(ToHwnd(window), showState); }

int OsUpdateWindow(OsWindow window) { return UpdateWindow(ToHwnd(window)); }

int OsDestroyWindow(OsWindow window) { return DestroyWindow(ToHwnd(window)); }

int OsGetClientRect(OsWindow window, OsRect* rect) {
    RECT client{};
    if (rect == nullptr || !GetClientRect(ToHwnd(window), &client)) {
        return 0;
    }
    *rect = {client.left, client.top, client.right, client.bottom};
    return 1;
}

int OsSetForegroundWindow(OsWindow window) {
    // The smartphone reads a set lowest bit as "with its owned windows"; the desktop has no such
    // convention and would take the handle as no window at all.
    const auto handle = reinterpret_cast<std::uintptr_t>(window) & ~std::uintptr_t{1};
    return SetForegroundWindow(reinterpret_cast<HWND>(handle));
}

OsWindow OsSetFocus(OsWindow window) { return ToOsWindow(SetFocus(ToHwnd(window))); }

int OsSetWindowText(OsWindow window, const char16_t* text) { return SetWindowTextW(ToHwnd(window), ToWide(text)); }

int OsGetWindowTextLength(OsWindow window) { return GetWindowTextLengthW(ToHwnd(window)); }

OsResult OsSendMessage(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    return SendMessageW(ToHwnd(window), message, wParam, lParam);
}

int OsPostMessage(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    return PostMessageW(ToHwnd(window), message, wParam, lParam);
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
