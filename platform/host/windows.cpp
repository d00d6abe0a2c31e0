// The windows of this process: creation with its messages, destruction, show and update, moves,
// the client rectangle, and the screen that top-level windows fill.
//
// Handles are a counter shifted left by 4, never reused in a run, so bit 0 stays free for the
// smartphone's "with owned windows" flag. Every service looks its window up afresh after calling
// a procedure, because any procedure may destroy any window, its own included.
#include <algorithm>
#include <limits>
#include <utility>

#include "platform/host/window_system.h"

namespace host {
namespace {

using detail::Record;
using Window = detail::WindowRecord;

constexpr int CAPTION_ROWS = 1;
constexpr int SOFT_KEY_ROWS = 1;

std::uintptr_t Key(OsWindow window) { return reinterpret_cast<std::uintptr_t>(window); }

std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

OsRect RectAt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    return {x, y, ClampToInt32(std::int64_t{x} + std::max(width, 0)),
            ClampToInt32(std::int64_t{y} + std::max(height, 0))};
}

// CW_USEDEFAULT places a window at the origin; as its width it makes a top-level window fill the
// screen and a child empty, as on the platform.
OsRect PlaceWindow(bool child, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    if (width == CW_USEDEFAULT) {
        width = child ? 0 : detail::State().columns;
        height = child ? 0 : detail::State().rows;
    }
    return RectAt(x, y, width, height);
}

OsRect ClientRect(const Window& window) {
    const std::int32_t width = window.rect.right - window.rect.left;
    std::int32_t height = window.rect.bottom - window.rect.top;
    if (window.parent == nullptr) {
        height = std::max(height - CAPTION_ROWS - SOFT_KEY_ROWS, 0);
    }
    return {0, 0, width, height};
}

std::vector<OsWindow> ChildrenOf(OsWindow parent) {
    std::vector<OsWindow> children;
    for (const auto& [key, window] : detail::State().windows) {
        if (window.parent == parent) {
            children.push_back(reinterpret_cast<OsWindow>(key));
        }
    }
    return children;
}

bool FailsByInjection(bool child, std::u16string_view className) {
    return (!child && detail::FailureInjected(Failure::CreateMainWindow)) ||
           (EqualIgnoringCase(className, u"edit") && detail::FailureInjected(Failure::CreateEdit));
}

// Made visible while top-level: shown, then activated (WM_ACTIVATE, then the focus if it is not
// already inside).
void ShowTopLevel(OsWindow window) {
    detail::CallWindowProcedure(window, WM_SHOWWINDOW, 1, 0);
    if (detail::IsLive(window)) {
        ActivateWindow(window);
    }
}

}  // namespace

// A top-level window that filled the screen follows it, as a maximised window does.
void SetScreenSize(int columns, int rows) {
    detail::Process& state = detail::State();
    const OsRect screen = RectAt(0, 0, state.columns, state.rows);
    state.columns = std::max(columns, 0);
    state.rows = std::max(rows, 0);
    RequestRepaint();
    std::vector<OsWindow> filling;
    for (const auto& [key, window] : state.windows) {
        const OsRect& at = window.rect;
        if (window.parent == nullptr && at.left == screen.left && at.top == screen.top && at.right == screen.right &&
            at.bottom == screen.bottom) {
            filling.push_back(reinterpret_cast<OsWindow>(key));
        }
    }
    for (const OsWindow window : filling) {
        OsMoveWindow(window, 0, 0, state.columns, state.rows, 1);
    }
}

void SetCellWidth(CellWidth rule) {
    detail::State().cellWidth = rule != nullptr ? rule : OneCell;
    RequestRepaint();
}
CellWidth CellWidthRule() { return detail::State().cellWidth; }

bool TakeRepaintRequest() { return std::exchange(detail::State().repaint, false); }
void RequestRepaint() { detail::State().repaint = true; }

void SetTopLevelObserver(TopLevelObserver observer) { detail::State().observer = std::move(observer); }

namespace detail {

WindowRecord* Record(OsWindow window) {
    auto& windows = State().windows;
    auto found = windows.find(Key(window));
    return found != windows.end() ? &found->second : nullptr;
}

OsResult CallWindowProcedure(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    const WindowRecord* target = Record(window);
    return target != nullptr ? target->procedure(window, message, wParam, lParam) : 0;
}

OsWindow NewHandle() { return reinterpret_cast<OsWindow>(++RunNames().lastHandle << 4); }

}  // namespace detail
}  // namespace host

// WM_CREATE carries lParam 0: no creation record is made, and the creation data is not passed on.
// The extended style is not kept.
OsWindow OsCreateWindowEx(std::uint32_t /*exStyle*/, const char16_t* className, const char16_t* title,
                          std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                          OsWindow parent, std::uintptr_t menuOrId, OsInstance /*instance*/, void* /*param*/) {
    using namespace host;
    if (className == nullptr) {
        return nullptr;
    }
    const detail::ClassLookup windowClass = detail::FindClass(className);
    const bool child = parent != nullptr;
    const Window* parentWindow = child ? Record(parent) : nullptr;
    if (windowClass.procedure == nullptr || (child && (parentWindow == nullptr || parentWindow->destroying)) ||
        (!child && (style & WS_CHILD) != 0) || FailsByInjection(child, windowClass.name)) {
        return nullptr;
    }
    const OsWindow handle = detail::NewHandle();
    detail::State().windows.emplace(Key(handle), Window{parent,
                                                        windowClass.name,
                                                        title != nullptr ? title : u"",
                                                        windowClass.procedure,
                                                        style,
                                                        child ? menuOrId : 0,
                                                        PlaceWindow(child, x, y, width, height),
                                                        true,
                                                        false,
                                                        {},
                                                        {},
                                                        {}});
    if (!child && detail::State().observer.created) {
        const TopLevelObserver observer = detail::State().observer;
        observer.created(handle, windowClass.name, title != nullptr ? title : u"");
    }
    RequestRepaint();
    if (detail::CallWindowProcedure(handle, WM_CREATE, 0, 0) == -1) {
        OsDestroyWindow(handle);
        return nullptr;
    }
    if (!child && (style & WS_VISIBLE) != 0) {
        ShowTopLevel(handle);
    }
    // A procedure that destroyed its own window during creation has failed it.
    return detail::IsLive(handle) ? handle : nullptr;
}

// Children go first, each getting WM_DESTROY, then the window itself; its timers, posted messages
// and soft-key bar go with it, and the focus moves to the nearest window that stays. Destroying a
// window already on its way out does nothing more.
int OsDestroyWindow(OsWindow window) {
    using namespace host;
    Window* target = Record(window);
    if (target == nullptr) {
        return 0;
    }
    if (target->destroying) {
        return 1;
    }
    target->destroying = true;
    OsWindow heir = target->parent;
    for (const Window* up = Record(heir); up != nullptr && up->destroying; up = Record(heir)) {
        heir = up->parent;
    }
    detail::WindowLeaving(window, heir);
    for (const OsWindow child : ChildrenOf(window)) {
        OsDestroyWindow(child);
    }
    detail::CallWindowProcedure(window, WM_DESTROY, 0, 0);
    const Window* destroyed = Record(window);
    if (destroyed == nullptr) {  // a procedure reset the whole system meanwhile
        return 1;
    }
    const bool topLevel = destroyed->parent == nullptr;
    detail::State().windows.erase(Key(window));
    detail::StopTimers(window);
    detail::DropMessagesFor(window);
    detail::ForgetWindow(window);
    if (topLevel && detail::State().observer.destroyed) {
        const TopLevelObserver observer = detail::State().observer;
        observer.destroyed(window);
    }
    RequestRepaint();
    return 1;
}

// Returns whether the window was visible before. Showing a top-level window activates it.
int OsShowWindow(OsWindow window, int showState) {
    using namespace host;
    Window* target = Record(window);
    if (target == nullptr) {
        return 0;
    }
    const bool wasVisible = (target->style & WS_VISIBLE) != 0;
    const bool show = showState != SW_HIDE;
    const bool topLevel = target->parent == nullptr;
    if (show != wasVisible) {
        target->style ^= WS_VISIBLE;
        RequestRepaint();
        if (!show) {
            detail::WindowLeaving(window, target->parent);
        }
        detail::CallWindowProcedure(window, WM_SHOWWINDOW, show ? 1 : 0, 0);
    }
    if (show && topLevel && ActiveWindow() != window && detail::IsLive(window)) {
        ActivateWindow(window);
    }
    return wasVisible ? 1 : 0;
}

// The front end paints the whole screen; asking for a paint is all there is to do.
int OsUpdateWindow(OsWindow window) {
    if (!host::IsWindow(window)) {
        return 0;
    }
    host::RequestRepaint();
    return 1;
}

// WM_SIZE, with SIZE_RESTORED and the new client size, only when the client size changed, as the
// platform's default handling of the move sends it.
int OsMoveWindow(OsWindow window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 int repaint) {
    host::Window* target = host::Record(window);
    if (target == nullptr) {
        return 0;
    }
    const OsRect before = host::ClientRect(*target);
    target->rect = host::RectAt(x, y, width, height);
    const OsRect client = host::ClientRect(*target);
    if (repaint != 0) {
        host::RequestRepaint();
    }
    if (client.right != before.right || client.bottom != before.bottom) {
        host::detail::CallWindowProcedure(
            window, WM_SIZE, SIZE_RESTORED,
            MakeLParam(static_cast<std::uint16_t>(client.right), static_cast<std::uint16_t>(client.bottom)));
    }
    return 1;
}

int OsGetClientRect(OsWindow window, OsRect* rect) {
    const host::Window* target = host::Record(window);
    if (target == nullptr || rect == nullptr) {
        return 0;
    }
    *rect = host::ClientRect(*target);
    return 1;
}
