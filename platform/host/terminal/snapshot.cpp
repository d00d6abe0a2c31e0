/*
 * Copies the main window's title, soft-key labels and visible edit child into a ScreenModel, which
 * holds what a paint needs. Window rectangles become screen cells on the way: the child's is
 * relative to the main window's client area. The lookup of the edit child is written twice, for
 * the picture and for its handle, and both must pick the same window.
 */
#include "platform/host/terminal/snapshot.h"

#include "platform/host/edit_control.h"
#include "platform/host/host.h"

namespace terminal {
namespace {

constexpr std::uint8_t PERCENT_UNKNOWN = 255;

ViewModel SnapshotView(const host::WindowInfo& edit, const host::WindowInfo& main) {
    ViewModel view;
    view.present = true;
    view.left = main.rect.left + edit.rect.left;
    view.top = main.rect.top + 1 + edit.rect.top;  // the client area starts below the caption row
    view.width = edit.rect.right - edit.rect.left;
    view.height = edit.rect.bottom - edit.rect.top;
    view.scrollBar = (edit.style & WS_VSCROLL) != 0;
    view.lineCount = host::EditLineCount(edit.handle);
    view.firstVisible = host::EditFirstVisibleLine(edit.handle);
    for (int line = view.firstVisible; line < view.lineCount && line < view.firstVisible + view.height; ++line) {
        view.lines.emplace_back(host::EditLine(edit.handle, line));
    }
    view.focused = host::FocusWindow() == edit.handle;
    host::EditCaret(edit.handle, &view.caretLine, &view.caretColumn);
    return view;
}

}  // namespace

ScreenModel SnapshotWindows(OsWindow mainWindow) {
    ScreenModel model;
    host::WindowInfo main{};
    // A null, unknown or hidden main window gives the model as default-constructed.
    if (mainWindow == nullptr || !host::GetWindowInfo(mainWindow, &main) || !main.visible) {
        return model;
    }
    model.title = host::WindowText(mainWindow);
    const std::vector<host::SoftKey> keys = host::SoftKeys(mainWindow);
    if (!keys.empty()) {
        model.hasSoftKeys = true;
        model.leftLabel = keys[0].label;
        if (keys.size() > 1) {
            model.rightLabel = keys[1].label;
        }
    }
    for (const host::WindowInfo& window : host::Windows()) {
        if (window.parent == mainWindow && window.visible && host::EqualIgnoringCase(window.className, u"edit")) {
            model.view = SnapshotView(window, main);
            break;
        }
    }
    return model;
}

// Takes the first visible edit child in host::Windows() order, or nullptr when there is none.
OsWindow ReportView(OsWindow mainWindow) {
    if (mainWindow == nullptr) {
        return nullptr;
    }
    for (const host::WindowInfo& window : host::Windows()) {
        if (window.parent == mainWindow && window.visible && host::EqualIgnoringCase(window.className, u"edit")) {
            return window.handle;
        }
    }
    return nullptr;
}

bool NoBatteryNote() {
    OsPowerStatus status{};
    // With no power status to read, the answer is false.
    return host::LastPowerStatus(&status) && status.BatteryLifePercent == PERCENT_UNKNOWN;
}

}  // namespace terminal
