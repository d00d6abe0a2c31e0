// The window procedure of the system class "edit": an EditBuffer per window, messages as the real
// multi-line control answers them, and the notifications it sends its parent.
//
// Size: the text area is the control's client rectangle in cells, less one column on the right
// for the scroll bar when the control has WS_VSCROLL, and each character takes the cells the
// window system's rule gives it; both are read again whenever the control is used, so a resized
// control re-wraps. Storage for the full limit is taken once, at WM_CREATE:
// nothing the control does afterwards allocates.
#include "platform/host/edit_control.h"

#include <new>

#include "platform/host/edit_buffer.h"
#include "platform/host/edit_messages.h"
#include "platform/host/host.h"
#include "platform/host/window_system.h"

namespace host {

namespace {

constexpr char16_t CTRL_BACKSPACE = 0x08;
constexpr char16_t CTRL_RETURN = 0x0D;
constexpr char16_t DELETE_CHARACTER = 0x7F;
constexpr char16_t CTRL_LINE_FEED = 0x0A;
constexpr char16_t STORED_LINE_BREAK[] = u"\r\n";

// The buffer of an edit window, sized to the window as it is now; nullptr for any other window.
EditBuffer* BufferOf(OsWindow window) {
    auto* buffer = static_cast<EditBuffer*>(detail::WindowData(window));
    if (buffer == nullptr) {
        return nullptr;
    }
    OsRect rect{};
    OsGetClientRect(window, &rect);
    const std::uint32_t style = detail::StyleOf(window);
    const bool scrollBar = (style & WS_VSCROLL) != 0;
    buffer->SetViewSize(rect.right - rect.left - (scrollBar ? 1 : 0), rect.bottom - rect.top,
                        (style & ES_AUTOVSCROLL) == 0, CellWidthRule());
    return buffer;
}

// After the text changed: follow the caret when the control scrolls automatically, then tell the
// parent. The buffer is not touched once the parent has been called, since the parent may destroy
// the control.
void NotifyChange(OsWindow window, EditBuffer& buffer, int firstLineBefore, bool truncated) {
    if ((detail::StyleOf(window) & ES_AUTOVSCROLL) != 0) {
        buffer.KeepCaretInView();
    }
    const bool scrolled = buffer.FirstVisibleLine() != firstLineBefore;
    RequestRepaint();
    NotifyTextChanged(window, truncated, scrolled);
}

void ReplaceSelection(OsWindow window, EditBuffer& buffer, std::u16string_view text) {
    if (text.empty() && !buffer.HasSelection()) {
        return;  // nothing to replace and nothing to insert: no change, no notification
    }
    const int firstLine = buffer.FirstVisibleLine();
    const EditBuffer::ReplaceResult result = buffer.ReplaceSelection(text);
    NotifyChange(window, buffer, firstLine, result.truncated);
}

// The caret steps over the character first, the view following it, then the selection goes.
void Delete(OsWindow window, EditBuffer& buffer, bool backward) {
    buffer.SelectCharacter(backward);
    if (buffer.KeepCaretInView()) {
        NotifyParent(window, EN_VSCROLL);
        if (BufferOf(window) != &buffer) {
            return;  // the parent destroyed the control
        }
    }
    const int firstLine = buffer.FirstVisibleLine();
    if (backward ? buffer.DeleteBackward() : buffer.DeleteForward()) {
        NotifyChange(window, buffer, firstLine, buffer.Refused() || buffer.OverLimit());
    }
}

void TypeCharacter(OsWindow window, EditBuffer& buffer, char16_t character) {
    if (character == CTRL_BACKSPACE) {
        Delete(window, buffer, true);
    } else if (character == CTRL_RETURN || character == CTRL_LINE_FEED) {
        ReplaceSelection(window, buffer, STORED_LINE_BREAK);
    } else if (character >= 0x20 && character != DELETE_CHARACTER) {
        ReplaceSelection(window, buffer, std::u16string_view(&character, 1));
    }
}

// After the view moved, by a scroll message, the scroll bar, the wheel or the page keys: a
// repaint, and the parent told, before the screen shows it.
void ViewMoved(OsWindow window, bool moved) {
    if (moved) {
        RequestRepaint();
        NotifyParent(window, EN_VSCROLL);
    }
}

// The lines that a scroll bar action moves the view by, as EM_SCROLL and WM_VSCROLL take it;
// false for any other action. A page is the rows in view.
bool LinesOfAction(const EditBuffer& buffer, std::uint32_t action, int* lines) {
    switch (action) {
        case SB_LINEUP: *lines = -1; return true;
        case SB_LINEDOWN: *lines = 1; return true;
        case SB_PAGEUP: *lines = -buffer.PageLines(); return true;
        case SB_PAGEDOWN: *lines = buffer.PageLines(); return true;
        default: return false;
    }
}

// EM_SCROLL: TRUE in the high word and the lines scrolled in the low word; 0 when the view did
// not move or for an action it does not take. The parent is told, as of any move of the view.
OsResult ScrollMessage(OsWindow window, EditBuffer& buffer, std::uint32_t action) {
    int lines = 0;
    if (!LinesOfAction(buffer, action, &lines)) {
        return 0;
    }
    const int moved = buffer.ScrollBy(lines);
    ViewMoved(window, moved != 0);
    return moved == 0 ? 0 : static_cast<OsResult>(MakeWParam(static_cast<std::uint16_t>(moved), 1));
}

// WM_VSCROLL from the control's scroll bar: the line and page actions as EM_SCROLL, the top and
// the bottom, and the thumb's position (the high word) as a first line. The thumb being dragged
// moves the view without a word to the parent; its release is told.
void ScrollBarAction(OsWindow window, EditBuffer& buffer, OsWParam wParam) {
    const std::uint32_t action = LowWord(wParam);
    int lines = 0;
    int moved = 0;
    if (LinesOfAction(buffer, action, &lines)) {
        moved = buffer.ScrollBy(lines);
    } else if (action == SB_TOP) {
        moved = buffer.ScrollTo(0);
    } else if (action == SB_BOTTOM) {
        moved = buffer.ScrollTo(buffer.LineCount());
    } else if (action == SB_THUMBPOSITION) {
        moved = buffer.ScrollTo(HighWord(wParam));
    } else if (action == SB_THUMBTRACK) {
        if (buffer.ScrollTo(HighWord(wParam)) != 0) {
            RequestRepaint();
        }
    }
    ViewMoved(window, moved != 0);
}

// WM_MOUSEWHEEL: WHEEL_SCROLL_LINES per notch, away from the user scrolling up; what a part of a
// notch does not scroll is kept for the next turn the same way.
void Wheel(OsWindow window, EditBuffer& buffer, OsWParam wParam) {
    const int lines = buffer.WheelLines(static_cast<std::int16_t>(HighWord(wParam)));
    ViewMoved(window, buffer.ScrollBy(-lines) != 0);
}

// Page Up and Page Down take the caret a page along, and the view follows it.
void PressPageKey(OsWindow window, EditBuffer& buffer, bool up) {
    up ? buffer.MovePageUp() : buffer.MovePageDown();
    RequestRepaint();
    ViewMoved(window, buffer.KeepCaretInView());
}

// Caret keys move the view with the caret whatever the style, as the user expects to see it.
void OnKeyDown(OsWindow window, EditBuffer& buffer, std::uint32_t virtualKey) {
    switch (virtualKey) {
        case VK_PRIOR: PressPageKey(window, buffer, true); return;
        case VK_NEXT: PressPageKey(window, buffer, false); return;
        case VK_LEFT: buffer.MoveLeft(); break;
        case VK_RIGHT: buffer.MoveRight(); break;
        case VK_UP: buffer.MoveUp(); break;
        case VK_DOWN: buffer.MoveDown(); break;
        case VK_HOME: buffer.MoveHome(); break;
        case VK_END: buffer.MoveEnd(); break;
        case VK_DELETE: Delete(window, buffer, false); return;
        default: return;
    }
    RequestRepaint();
    if (buffer.KeepCaretInView()) {
        NotifyParent(window, EN_VSCROLL);
    }
}

// The whole text at once: no change is notified, but the real control takes its caret to the end
// of the new text and back to the start, the view following it, and tells the parent of each time
// the view moved. The view ends at the top.
void SetWholeText(OsWindow window, EditBuffer& buffer, std::u16string_view text) {
    const int firstBefore = buffer.FirstVisibleLine();
    buffer.SetText(text);
    RequestRepaint();
    const int firstAtEnd = buffer.FirstLineShowing(buffer.LineOf(buffer.Length()), firstBefore);
    const int moves = (firstAtEnd != firstBefore ? 1 : 0) + (firstAtEnd != 0 ? 1 : 0);
    for (int move = 0; move < moves && BufferOf(window) == &buffer; ++move) {
        NotifyParent(window, EN_VSCROLL);
    }
}

OsResult Create(OsWindow window) {
    auto* buffer = new (std::nothrow) EditBuffer;
    if (buffer == nullptr) {
        return -1;  // the creation fails
    }
    detail::SetWindowData(window, detail::Own(buffer));
    return 0;
}

}  // namespace

OsResult EditControlProc(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    if (message == WM_CREATE) {
        return Create(window);
    }
    if (message == WM_DESTROY) {  // the buffer goes with the window
        return OsDefWindowProc(window, message, wParam, lParam);
    }
    EditBuffer* const buffer = BufferOf(window);
    if (buffer == nullptr) {
        return OsDefWindowProc(window, message, wParam, lParam);
    }
    const auto* text = reinterpret_cast<const char16_t*>(lParam);
    switch (message) {
        case WM_SETTEXT: SetWholeText(window, *buffer, {text, BoundedLength(text, EditBuffer::CAPACITY + 1)}); return 1;
        case WM_GETTEXT: return CopyText(buffer->Text(), wParam, reinterpret_cast<char16_t*>(lParam));
        case WM_GETTEXTLENGTH: return static_cast<OsResult>(buffer->Length());
        case EM_GETSEL: return SelectionAnswer(buffer->SelectionStart(), buffer->SelectionEnd(), wParam, lParam);
        case EM_SETSEL:  // the view follows the caret, as it does after the caret keys
            buffer->SetSelection(SelectionPosition(wParam), SelectionPosition(static_cast<std::uintptr_t>(lParam)));
            RequestRepaint();
            if (buffer->KeepCaretInView()) {
                NotifyParent(window, EN_VSCROLL);
            }
            return 1;
        case EM_REPLACESEL:
            ReplaceSelection(window, *buffer, {text, BoundedLength(text, buffer->Room() + 1)});
            return 1;
        case EM_LIMITTEXT: buffer->SetLimit(wParam); return 0;
        case WM_CHAR: TypeCharacter(window, *buffer, static_cast<char16_t>(wParam)); return 1;
        case WM_KEYDOWN: OnKeyDown(window, *buffer, static_cast<std::uint32_t>(wParam)); return 1;
        case EM_SCROLL: return ScrollMessage(window, *buffer, static_cast<std::uint32_t>(wParam));
        case EM_LINESCROLL:  // only vertically: the lines are wrapped, nothing lies to the side
            ViewMoved(window, buffer->ScrollBy(static_cast<std::int32_t>(lParam)) != 0);
            return 1;
        case WM_VSCROLL: ScrollBarAction(window, *buffer, wParam); return 0;
        case WM_MOUSEWHEEL: Wheel(window, *buffer, wParam); return 1;
        case EM_GETFIRSTVISIBLELINE: return buffer->FirstVisibleLine();
        case EM_GETLINECOUNT: return buffer->LineCount();
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            RequestRepaint();
            NotifyParent(window, message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
            return 0;
        case WM_SIZE:  // BufferOf has re-wrapped the text at the new size
            buffer->KeepCaretInView();
            RequestRepaint();
            return OsDefWindowProc(window, message, wParam, lParam);
        default: return OsDefWindowProc(window, message, wParam, lParam);
    }
}

int EditLineCount(OsWindow edit) {
    const EditBuffer* buffer = BufferOf(edit);
    return buffer == nullptr ? 0 : buffer->LineCount();
}

std::u16string_view EditLine(OsWindow edit, int line) {
    const EditBuffer* buffer = BufferOf(edit);
    return buffer == nullptr ? std::u16string_view{} : buffer->Line(line);
}

int EditFirstVisibleLine(OsWindow edit) {
    const EditBuffer* buffer = BufferOf(edit);
    return buffer == nullptr ? 0 : buffer->FirstVisibleLine();
}

void EditCaret(OsWindow edit, int* line, int* column) {
    const EditBuffer* buffer = BufferOf(edit);
    const std::size_t caret = buffer == nullptr ? 0 : buffer->Caret();
    if (line != nullptr) {
        *line = buffer == nullptr ? 0 : buffer->LineOf(caret);
    }
    if (column != nullptr) {
        *column = buffer == nullptr ? 0 : buffer->ColumnOf(caret);
    }
}

std::u16string_view EditText(OsWindow edit) {
    const auto* buffer = static_cast<const EditBuffer*>(detail::WindowData(edit));
    return buffer == nullptr ? std::u16string_view{} : buffer->Text();
}

void EditSelection(OsWindow edit, std::size_t* anchor, std::size_t* caret) {
    const auto* buffer = static_cast<const EditBuffer*>(detail::WindowData(edit));
    *anchor = buffer == nullptr ? 0 : buffer->Anchor();
    *caret = buffer == nullptr ? 0 : buffer->Caret();
}

std::uint64_t EditRevision(OsWindow edit) {
    const auto* buffer = static_cast<const EditBuffer*>(detail::WindowData(edit));
    return buffer == nullptr ? 0 : buffer->Revision();
}

}  // namespace host
