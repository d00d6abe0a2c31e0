// Finding a window by class and title, in this process and then through the finder of other
// processes, and bringing a window to the front.
#include <algorithm>
#include <vector>

#include "platform/host/window_system.h"

namespace host {
namespace {

bool Matches(std::u16string_view wanted, const char16_t* given) {
    return given == nullptr || EqualIgnoringCase(wanted, given);
}

bool IsRemote(OsWindow window) {
    const std::vector<OsWindow>& handles = detail::State().remoteHandles;
    return std::find(handles.begin(), handles.end(), window) != handles.end();
}

}  // namespace

void SetRemoteWindows(RemoteWindows remote) { detail::State().remote = std::move(remote); }

}  // namespace host

// Top-level windows only, hidden ones too; a null class or title matches any. Where several
// match, the newest is found, as the platform searches from the top of its stack of windows, where
// a new window goes. Other processes are asked only when no window here matches (they are given an
// empty text for a null one).
OsWindow OsFindWindow(const char16_t* className, const char16_t* title) {
    using namespace host;
    const std::vector<WindowInfo> windows = Windows();
    for (auto newest = windows.rbegin(); newest != windows.rend(); ++newest) {
        const WindowInfo& window = *newest;
        if (window.parent == nullptr && Matches(window.className, className) && Matches(window.title, title)) {
            return window.handle;
        }
    }
    const auto find = detail::State().remote.find;
    if (!find) {
        return nullptr;
    }
    const OsWindow found = find(className != nullptr ? className : u"", title != nullptr ? title : u"");
    if (found != nullptr && !IsRemote(found)) {
        detail::State().remoteHandles.push_back(found);
    }
    return found;
}

// Bit 0 of the handle (the smartphone's "with its owned windows") is cleared first.
int OsSetForegroundWindow(OsWindow window) {
    using namespace host;
    const auto target = reinterpret_cast<OsWindow>(reinterpret_cast<std::uintptr_t>(window) & ~std::uintptr_t{1});
    if (IsRemote(target)) {
        const auto activate = detail::State().remote.activate;
        return activate && activate(target) ? 1 : 0;
    }
    if (!detail::IsLive(target)) {
        return 0;
    }
    ActivateWindow(target);
    return 1;
}
