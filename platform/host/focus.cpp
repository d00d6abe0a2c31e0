// Keyboard focus and activation. The active window is a top-level window; the focus is on it or
// inside it, or nowhere. Activation sends WM_ACTIVATE and then, unless the window's procedure put
// the focus inside the window, gives the window itself the focus.
#include "platform/host/window_core.h"

namespace host {
namespace {

OsWindow g_focus = nullptr;
OsWindow g_active = nullptr;

OsWParam AsWParam(OsWindow window) { return reinterpret_cast<OsWParam>(window); }
OsLParam AsLParam(OsWindow window) { return reinterpret_cast<OsLParam>(window); }

}  // namespace

OsWindow FocusWindow() { return g_focus; }
OsWindow ActiveWindow() { return g_active; }

void ActivateWindow(OsWindow window) {
    const OsWindow topLevel = detail::TopLevelOf(window);
    if (topLevel == nullptr) {
        return;
    }
    const OsWindow previous = g_active;
    if (previous != topLevel && detail::IsLive(previous)) {
        OsSendMessage(previous, WM_ACTIVATE, WA_INACTIVE, AsLParam(topLevel));
        if (!detail::IsLive(topLevel)) {
            return;
        }
    }
    g_active = topLevel;
    RequestRepaint();
    OsSendMessage(topLevel, WM_ACTIVATE, WA_ACTIVE, previous != topLevel ? AsLParam(previous) : 0);
    if (g_active == topLevel && detail::IsLive(topLevel) && !detail::IsWithin(g_focus, topLevel)) {
        detail::ChangeFocus(topLevel);
    }
}

namespace detail {

bool HasFocus(OsWindow window) { return window != nullptr && g_focus == window; }

void ChangeFocus(OsWindow window) {
    const OsWindow previous = g_focus;
    if (previous == window) {
        return;
    }
    g_focus = window;
    RequestRepaint();
    if (IsLive(previous)) {
        OsSendMessage(previous, WM_KILLFOCUS, AsWParam(window), 0);
    }
    // The old window may have moved the focus elsewhere meanwhile; then that stands.
    if (g_focus == window && IsLive(window)) {
        OsSendMessage(window, WM_SETFOCUS, AsWParam(previous), 0);
    }
}

void WindowLeaving(OsWindow window, OsWindow heir) {
    if (IsWithin(g_focus, window)) {
        ChangeFocus(heir);
    }
    if (g_active == window) {
        g_active = nullptr;
        RequestRepaint();
    }
}

void ForgetWindow(OsWindow window) {
    if (g_focus == window) {
        g_focus = nullptr;
    }
    if (g_active == window) {
        g_active = nullptr;
    }
}

void ResetFocus() {
    g_focus = nullptr;
    g_active = nullptr;
}

}  // namespace detail
}  // namespace host

// Focusing a window inside an inactive top-level window activates that window first. Returns the
// window that had the focus when it moved (after the activation, which may have moved it); nothing
// changes for a window that does not exist.
OsWindow OsSetFocus(OsWindow window) {
    using namespace host;
    if (window != nullptr && !detail::IsLive(window)) {
        return nullptr;
    }
    if (window == g_focus) {
        return g_focus;
    }
    if (window != nullptr && detail::TopLevelOf(window) != g_active) {
        const OsWindow beforeActivation = g_focus;
        ActivateWindow(window);
        if (!detail::IsLive(window)) {
            return beforeActivation;
        }
    }
    const OsWindow previous = g_focus;
    detail::ChangeFocus(window);
    return previous;
}
