// What is known of a window: what the front end and tests inspect, and what the other pieces of
// the window system read and set.
#include <algorithm>

#include "platform/host/window_system.h"

namespace host {
namespace {

WindowInfo InfoOf(OsWindow handle, const detail::WindowRecord& window) {
    return {handle,       window.parent, window.className, window.title,
            window.style, window.id,     window.rect,      (window.style & WS_VISIBLE) != 0};
}

}  // namespace

std::vector<WindowInfo> Windows() {
    // A snapshot in handle order, which is creation order; windows made or destroyed later do not
    // change it.
    std::vector<WindowInfo> all;
    for (const auto& [key, window] : detail::State().windows) {
        all.push_back(InfoOf(reinterpret_cast<OsWindow>(key), window));
    }
    return all;
}

bool IsWindow(OsWindow window) { return detail::Record(window) != nullptr; }

// On failure `info` is left untouched. The strings are assigned in place, so a caller that passes
// the same WindowInfo for window after window can reuse their storage.
bool GetWindowInfo(OsWindow window, WindowInfo* info) {
    const detail::WindowRecord* found = detail::Record(window);
    if (found == nullptr || info == nullptr) {
        return false;
    }
    info->handle = window;
    info->parent = found->parent;
    info->className.assign(found->className);
    info->title.assign(found->title);
    info->style = found->style;
    info->id = found->id;
    info->rect = found->rect;
    info->visible = (found->style & WS_VISIBLE) != 0;
    return true;
}

OsWindow NextWindow(OsWindow window) {
    const auto& table = detail::State().windows;
    // The search is for the first handle above the given one, so `window` need not exist: with
    // handles 3, 5 and 8, nullptr gives 3, 5 gives 8, a destroyed 4 gives 5, and 8 gives nullptr.
    // A walk can therefore go on after its current window is destroyed.
    const auto next = table.upper_bound(reinterpret_cast<std::uintptr_t>(window));
    return next != table.end() ? reinterpret_cast<OsWindow>(next->first) : nullptr;
}

// Asked of the window itself, so that a control answers with its own text.
void GetWindowText(OsWindow window, std::u16string* text) {
    if (!IsWindow(window)) {
        text->clear();
        return;
    }
    const OsResult length = std::max<OsResult>(detail::CallWindowProcedure(window, WM_GETTEXTLENGTH, 0, 0), 0);
    // One unit more than the length, for the terminating zero: a length of 5 offers room for 6.
    text->resize(static_cast<std::size_t>(length) + 1);
    const OsResult copied =
        detail::CallWindowProcedure(window, WM_GETTEXT, text->size(), reinterpret_cast<OsLParam>(text->data()));
    // Cuts the terminator off and bounds the procedure's answer, since a negative one would turn
    // into a huge size. If the first call destroyed the window, the second returns 0 and the text
    // ends up empty.
    text->resize(static_cast<std::size_t>(std::clamp<OsResult>(copied, 0, length)));
}

namespace detail {

bool IsLive(OsWindow window) { return window != nullptr && Record(window) != nullptr; }

OsWndProc ProcedureOf(OsWindow window) {
    const WindowRecord* found = Record(window);
    return found != nullptr ? found->procedure : nullptr;
}

OsWindow ParentOf(OsWindow window) {
    const WindowRecord* found = Record(window);
    return found != nullptr ? found->parent : nullptr;
}

OsWindow TopLevelOf(OsWindow window) {
    while (OsWindow parent = ParentOf(window)) {
        window = parent;
    }
    // An unknown handle has no parent either, so the loop leaves it as it came; this check turns
    // it into nullptr.
    return IsLive(window) ? window : nullptr;
}

bool IsWithin(OsWindow window, OsWindow ancestor) {
    for (; window != nullptr && ancestor != nullptr; window = ParentOf(window)) {
        if (window == ancestor) {
            return true;
        }
    }
    return false;
}

std::uint32_t StyleOf(OsWindow window) {
    const WindowRecord* found = Record(window);
    return found != nullptr ? found->style : 0;
}

// Tells of the window's own flag only; a disabled ancestor does not count.
bool IsEnabled(OsWindow window) {
    const WindowRecord* found = Record(window);
    return found != nullptr && found->enabled;
}

void SetEnabled(OsWindow window, bool enabled) {
    if (WindowRecord* found = Record(window)) {
        found->enabled = enabled;
    }
}

void* WindowData(OsWindow window) {
    const WindowRecord* found = Record(window);
    return found != nullptr ? found->data.get() : nullptr;
}

void SetWindowData(OsWindow window, OwnedData data) {
    if (WindowRecord* found = Record(window)) {
        found->data = std::move(data);
    }
}

}  // namespace detail

void SetWindowData(OsWindow window, void* data, void (*free)(void* data)) {
    // Ownership is taken before the lookup, so for a handle that names no window the data is freed
    // on return.
    detail::OwnedData owned(data, detail::DataDeleter{free});
    if (detail::WindowRecord* found = detail::Record(window)) {
        found->realised = std::move(owned);
    }
}

void* WindowData(OsWindow window) {
    const detail::WindowRecord* found = detail::Record(window);
    return found != nullptr ? found->realised.get() : nullptr;
}

// The parent's procedure runs before this returns and may destroy the control, so callers must
// look its record up again afterwards.
void NotifyParent(OsWindow control, std::uint16_t code) {
    const detail::WindowRecord* found = detail::Record(control);
    if (found != nullptr && found->parent != nullptr) {
        detail::CallWindowProcedure(found->parent, WM_COMMAND, MakeWParam(LowWord(found->id), code),
                                    reinterpret_cast<OsLParam>(control));
    }
}

}  // namespace host
