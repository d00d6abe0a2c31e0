// The message queue and loop.
#include "platform/win32/win32.h"

namespace {

// The loop's last message as Windows gave it: an OsMsg has no room for the pointer position and
// the private field, which translation and dispatch still get from here.
MSG g_lastMessage{};

MSG ToMsg(const OsMsg& msg) {
    const MSG& last = g_lastMessage;
    if (ToHwnd(msg.hwnd) == last.hwnd && msg.message == last.message && msg.wParam == last.wParam &&
        static_cast<LPARAM>(msg.lParam) == last.lParam && msg.time == last.time) {
        return last;
    }
    MSG desktop{};
    desktop.hwnd = ToHwnd(msg.hwnd);
    desktop.message = msg.message;
    desktop.wParam = msg.wParam;
    desktop.lParam = msg.lParam;
    desktop.time = msg.time;
    return desktop;
}

}  // namespace

int OsGetMessage(OsMsg* msg) {
    if (msg == nullptr) {
        return -1;
    }
    MSG desktop{};
    const BOOL result = GetMessageW(&desktop, nullptr, 0, 0);
    if (result == -1) {
        return -1;
    }
    g_lastMessage = desktop;
    *msg = {ToOsWindow(desktop.hwnd), desktop.message, desktop.wParam, desktop.lParam,
            static_cast<std::uint32_t>(desktop.time)};
    return result != 0 ? 1 : 0;
}

int OsTranslateMessage(const OsMsg* msg) {
    if (msg == nullptr) {
        return 0;
    }
    const MSG desktop = ToMsg(*msg);
    // The smartphone's soft keys are hardware keys; here F1 and F2 (and F5 and F6) stand in for them, on the way
    // through the application's own loop.
    PressSoftKeyForKey(desktop);
    return TranslateMessage(&desktop);
}

OsResult OsDispatchMessage(const OsMsg* msg) {
    if (msg == nullptr) {
        return 0;
    }
    const MSG desktop = ToMsg(*msg);
    return DispatchMessageW(&desktop);
}

void OsPostQuitMessage(int exitCode) { PostQuitMessage(exitCode); }

int OsPostMessage(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    return PostMessageW(ToHwnd(window), message, wParam, lParam);
}
