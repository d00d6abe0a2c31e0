// Keyboard focus and activation. The active window is a top-level window; the focus is on it or
// inside it, or nowhere. Activation sends WM_ACTIVATE and then, unless the window's procedure put
// the focus inside the window, gives the window itself the focus.
#include "platform/host/window_system.h"

namespace host {
namespace {

OsWParam AsWParam(OsWindow window) { return reinterpret_cast<OsWParam>(window); }
OsLParam AsLParam(OsWindow window) { return reinterpret_cast<OsLParam>(window); }

OsWindow& Focus() { return detail::State().focus; }
OsWindow& Active() { return detail::State().active; }

}  // namespace

OsWindow FocusWindow() { return Focus(); }
OsWindow ActiveWindow() { return Active(); }

void ActivateWindow(OsWindow window) {
    const OsWindow topLevel = detail::TopLevelOf(window);
    if (topLevel == nullptr) {
        return;
    }
    const OsWindow previous = Active();
    if (previous != topLevel && detail::IsLive(previous)) {
        OsSendMessage(previous, WM_ACTIVATE, WA_INACTIVE, AsLParam(topLevel));
        if (!detail::IsLive(topLevel)) {
            return;
        }
    }
    Active() = topLevel;
    RequestRepaint();
    OsSendMessage(topLevel, WM_ACTIVATE, WA_ACTIVE, previous != topLevel ? AsLParam(previous) : 0);
    if (Active() == topLevel && detail::IsLive(topLevel) && !detail::IsWithin(Focus(), topLevel)) {
        detail::ChangeFocus(topLevel);
    }
}

namespace detail {

void ChangeFocus(OsWindow window) {
    const OsWindow previous = Focus();
    if (previous == window) {
        return;
    }
    Focus() = window;
    RequestRepaint();
    if (IsLive(previous)) {
        OsSendMessage(previous, WM_KILLFOCUS, AsWParam(window), 0);
    }
    // The old window may have moved the focus elsewhere meanwhile; then that stands.
    if (Focus() == window && IsLive(window)) {
        OsSendMessage(window, WM_SETFOCUS, AsWParam(previous), 0);
    }
}

// The active window leaving hands activation on to the newest other visible top-level window, as
// the platform activates the next window down its stack.
void WindowLeaving(OsWindow window, OsWindow heir) {
    if (IsWithin(Focus(), window)) {
        ChangeFocus(heir);
    }
    if (Active() != window) {
        return;
    }
    Active() = nullptr;
    RequestRepaint();
    const std::vector<WindowInfo> windows = Windows();
    for (auto newest = windows.rbegin(); newest != windows.rend(); ++newest) {
        if (newest->parent == nullptr && newest->visible && newest->handle != window && IsEnabled(newest->handle)) {
            ActivateWindow(newest->handle);
            return;
        }
    }
}

void ForgetWindow(OsWindow window) {
    if (Focus() == window) {
        Focus() = nullptr;
    }
    if (Active() == window) {
        Active() = nullptr;
    }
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
    if (window == Focus()) {
        return Focus();
    }
    if (window != nullptr && detail::TopLevelOf(window) != Active()) {
        const OsWindow beforeActivation = Focus();
        ActivateWindow(window);
        if (!detail::IsLive(window)) {
            return beforeActivation;
        }
    }
    const OsWindow previous = Focus();
    detail::ChangeFocus(window);
    return previous;
}
