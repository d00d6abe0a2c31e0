// The default window procedure, and the services that are messages to the window itself: its
// text, and any message sent.
#include <algorithm>

#include "platform/host/window_system.h"

int OsSetWindowText(OsWindow window, const char16_t* text) {
    return host::detail::CallWindowProcedure(window, WM_SETTEXT, 0, reinterpret_cast<OsLParam>(text)) != 0 ? 1 : 0;
}

int OsGetWindowTextLength(OsWindow window) {
    return static_cast<int>(host::detail::CallWindowProcedure(window, WM_GETTEXTLENGTH, 0, 0));
}

OsResult OsSendMessage(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    return host::detail::CallWindowProcedure(window, message, wParam, lParam);
}

// Closing destroys; activation takes the focus unless it is already inside the window; the title is
// the window's text. Everything else yields 0.
OsResult OsDefWindowProc(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    using namespace host;
    detail::WindowRecord* target = detail::Record(window);
    if (target == nullptr) {
        return 0;
    }
    switch (message) {
        case WM_CLOSE: OsDestroyWindow(window); return 0;
        case WM_ACTIVATE:
            if (LowWord(wParam) != WA_INACTIVE && !detail::IsWithin(FocusWindow(), window)) {
                detail::ChangeFocus(window);
            }
            return 0;
        case WM_SETTEXT: {
            const auto* text = reinterpret_cast<const char16_t*>(lParam);
            target->title = text != nullptr ? text : u"";
            RequestRepaint();
            return 1;
        }
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char16_t*>(lParam);
            if (buffer == nullptr || wParam == 0) {
                return 0;
            }
            const std::size_t copied = std::min<std::size_t>(target->title.size(), wParam - 1);
            std::copy_n(target->title.begin(), copied, buffer);
            buffer[copied] = u'\0';
            return static_cast<OsResult>(copied);
        }
        case WM_GETTEXTLENGTH: return static_cast<OsResult>(target->title.size());
        default: return 0;
    }
}
