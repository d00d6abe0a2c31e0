/*
 * Fills one kept ScreenModel from the windows as they stand: the main window's title and soft
 * keys, then its edit child as the view. Each snapshot first resets the title, labels and presence
 * flags, so a key or child that has gone does not linger from the last one. The search for the
 * child also serves callers that want only its handle, so both agree on which window is the view.
 */
#include "frontends/terminal/snapshot.h"

#include <algorithm>

#include "platform/host/edit_control.h"
#include "platform/host/host.h"

namespace terminal {
namespace {

void SnapshotView(const host::WindowInfo& edit, const host::WindowInfo& main, ViewModel* view,
                  std::vector<std::u16string>* spareLines) {
    view->present = true;
    // The child's position counts from its parent's client area: a main window at top 2 with a
    // child at top 3 puts the view on row 6.
    view->left = main.rect.left + edit.rect.left;
    view->top = main.rect.top + 1 + edit.rect.top;  // the client area starts below the caption row
    view->width = edit.rect.right - edit.rect.left;
    view->height = edit.rect.bottom - edit.rect.top;
    view->scrollBar = (edit.style & WS_VSCROLL) != 0;
    view->lineCount = host::EditLineCount(edit.handle);
    view->firstVisible = host::EditFirstVisibleLine(edit.handle);
    // With 10 lines, the first visible 7 and a height of 5, last is 10 and three lines are copied.
    const int last = std::min(view->lineCount, view->firstVisible + view->height);
    ResizeLines(&view->lines, static_cast<std::size_t>(std::max(0, last - view->firstVisible)), spareLines);
    for (int line = view->firstVisible; line < last; ++line) {
        view->lines[static_cast<std::size_t>(line - view->firstVisible)].assign(host::EditLine(edit.handle, line));
    }
    view->focused = host::FocusWindow() == edit.handle;
    host::EditCaret(edit.handle, &view->caretLine, &view->caretColumn);
}

void AssignLabel(const host::SoftKey* key, std::u16string* label) {
    if (key != nullptr) {
        label->assign(key->label);
    } else {
        label->clear();
    }
}

// The main window's visible "edit" child into *view; false when it has none. *view is refilled
// in place for each window looked at, so a kept one costs no allocation.
bool FindReportView(OsWindow mainWindow, host::WindowInfo* view) {
    if (mainWindow == nullptr) {
        return false;
    }
    for (OsWindow window = host::NextWindow(nullptr); window != nullptr; window = host::NextWindow(window)) {
        // The first match in NextWindow's order wins.
        if (host::GetWindowInfo(window, view) && view->parent == mainWindow && view->visible &&
            host::EqualIgnoringCase(view->className, u"edit")) {
            return true;
        }
    }
    return false;
}

}  // namespace

ScreenModel& WindowSnapshot::Take(OsWindow mainWindow) {
    ScreenModel& model = model_;
    model.title.clear();
    model.powerNote.clear();
    model.view.present = false;
    model.hasSoftKeys = false;
    model.leftLabel.clear();
    model.rightLabel.clear();
    model.box.present = false;
    if (mainWindow == nullptr || !host::GetWindowInfo(mainWindow, &main_) || !main_.visible) {
        // Clearing the flag alone would leave old lines and caret behind, and ScreenModel's
        // equality compares those too.
        model.view = {};
        return model;
    }
    host::GetWindowText(mainWindow, &model.title);
    // The right key is looked up only when there is a left one.
    if (const host::SoftKey* left = host::SoftKeyAt(mainWindow, 0)) {
        model.hasSoftKeys = true;
        AssignLabel(left, &model.leftLabel);
        AssignLabel(host::SoftKeyAt(mainWindow, 1), &model.rightLabel);
    }
    if (FindReportView(mainWindow, &child_)) {
        SnapshotView(child_, main_, &model.view, &spareLines_);
    } else {
        model.view = {};
    }
    return model;
}

OsWindow ReportView(OsWindow mainWindow) {
    // A local record, so a snapshot's own stays untouched.
    host::WindowInfo view{};
    return FindReportView(mainWindow, &view) ? view.handle : nullptr;
}

}  // namespace terminal
