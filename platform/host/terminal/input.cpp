// Reads keys and mouse events from ncurses and passes them to the window system as key presses,
// characters, clicks and wheel turns. NextInput turns one event into an InputAction, through
// MapKey for anything but the mouse, and the event loop calls it until it returns false. Deliver
// then acts on the result, using the painted grid to tell what a click hit. NCURSES_WIDECHAR has
// to be defined before curses.h is included, as it makes the header declare the wide-character
// calls used here.
#define NCURSES_WIDECHAR 1
#include "platform/host/terminal/input.h"

#include <curses.h>

#include "platform/host/edit_control.h"
#include "platform/host/host.h"
#include "platform/host/utf16.h"
#include "resources/soft_key_template.h"

namespace terminal {
namespace {

InputAction Key(std::uint32_t virtualKey) { return {InputAction::Kind::Key, virtualKey, 0, 0}; }

// Codes without a counterpart give an action of kind None, which Deliver ignores.
InputAction MapKeyCode(std::uint32_t key) {
    if (key > KEY_F0 && key <= KEY_F(63)) {  // the soft keys' function keys: the window system presses them
        // KEY_F(n) is KEY_F0 + n, so F1 gives 1 here. A result of 0 means that the function key
        // stands for no soft key.
        const std::uint32_t softKey = SoftKeyVirtualKeyOfFunctionKey(static_cast<int>(key - KEY_F0));
        return softKey != 0 ? Key(softKey) : InputAction{};
    }
    switch (key) {
        case KEY_LEFT: return Key(VK_LEFT);
        case KEY_RIGHT: return Key(VK_RIGHT);
        case KEY_UP: return Key(VK_UP);
        case KEY_DOWN: return Key(VK_DOWN);
        case KEY_HOME: return Key(VK_HOME);
        case KEY_END: return Key(VK_END);
        case KEY_PPAGE: return Key(VK_PRIOR);
        case KEY_NPAGE: return Key(VK_NEXT);
        case KEY_DC: return Key(VK_DELETE);
        case KEY_BACKSPACE: return Key(VK_BACK);
        case KEY_ENTER: return Key(VK_RETURN);
        case KEY_RESIZE: return {InputAction::Kind::Resize, 0, 0, 0};
        default: return {};
    }
}

// A click on the scroll bar, as the bar tells its window.
void ClickScrollBar(const Grid& grid, int row, int column, OsWindow view) {
    std::uint32_t action = 0;
    switch (HitScrollBar(grid.scrollBar, row, column)) {
        case ScrollBarPart::LineUp: action = SB_LINEUP; break;
        case ScrollBarPart::LineDown: action = SB_LINEDOWN; break;
        case ScrollBarPart::PageUp: action = SB_PAGEUP; break;
        case ScrollBarPart::PageDown: action = SB_PAGEDOWN; break;
        case ScrollBarPart::Thumb:  // dragging the thumb is not offered
        // Both cases return before the send, so the initial 0 in action never goes out as a scroll
        // request.
        case ScrollBarPart::None: return;
    }
    OsSendMessage(view, WM_VSCROLL, action, 0);
}

// The wheel turns for the window with the focus, as the platform sends it; the position in the
// low and high words of lParam is the cell the pointer is on.
void TurnWheel(const InputAction& action, OsWindow view) {
    // Without a focus window the turn goes to view, and with neither it is dropped.
    const OsWindow target = host::FocusWindow() != nullptr ? host::FocusWindow() : view;
    if (target == nullptr) {
        return;
    }
    // The delta is signed but travels in the unsigned high word of wParam: with a WHEEL_DELTA of
    // 120, a turn down is -120, sent as 0xFF88. The zero low word says that no key or button is
    // held.
    const auto delta = static_cast<std::int16_t>(action.value == WHEEL_UP ? WHEEL_DELTA : -WHEEL_DELTA);
    const auto position = MakeWParam(static_cast<std::uint16_t>(action.column), static_cast<std::uint16_t>(action.row));
    OsPostMessage(target, WM_MOUSEWHEEL, MakeWParam(0, static_cast<std::uint16_t>(delta)),
                  static_cast<OsLParam>(position));
}

}  // namespace

// isKeyCode has to come along because key codes and characters share numbers: 260 is KEY_LEFT as a
// code but the letter U+0104 as a character.
InputAction MapKey(bool isKeyCode, std::uint32_t key) {
    if (isKeyCode) {
        return MapKeyCode(key);
    }
    switch (key) {
        case u'\r':
        case u'\n': return Key(VK_RETURN);
        // Terminals differ in which of the two the Backspace key sends, so both count.
        case 0x08:
        case 0x7F: return Key(VK_BACK);
        default: break;
    }
    // Covers both control ranges, 0x00 to 0x1F and 0x7F to 0x9F. Return and Backspace were picked
    // out above, so they do not end up here.
    const bool control = key < 0x20 || (key >= 0x7F && key < 0xA0);
    if (control || host::IsSurrogate(key) || key > 0x10FFFF) {
        return {};  // Tab, Escape and the other control keys do nothing here
    }
    return {InputAction::Kind::Char, key, 0, 0};
}

void Deliver(const InputAction& action, const Grid& grid, OsWindow view) {
    switch (action.kind) {
        case InputAction::Kind::Key: host::PressKey(action.value); break;
        case InputAction::Kind::Char:
            // TypeChar takes one UTF-16 unit at a time, so a character above U+FFFF goes as two,
            // high surrogate first: U+1F600 is typed as 0xD83D, then 0xDE00.
            if (action.value >= host::FIRST_SUPPLEMENTARY) {
                host::TypeChar(host::HighSurrogateOf(action.value));
                host::TypeChar(host::LowSurrogateOf(action.value));
            } else {
                host::TypeChar(static_cast<char16_t>(action.value));
            }
            break;
        case InputAction::Kind::Click:
            // The soft-key labels are on the bottom row, and a click there counts only within a
            // label's columns. Before the first paint the event loop's grid has 0 rows, so the row
            // compared is -1 and no click matches.
            if (action.row == grid.rows - 1 && grid.leftKey.Contains(action.column)) {
                host::PressSoftKey(0);
            } else if (action.row == grid.rows - 1 && grid.rightKey.Contains(action.column)) {
                host::PressSoftKey(1);
            } else if (view != nullptr) {
                ClickScrollBar(grid, action.row, action.column, view);
            }
            break;
        case InputAction::Kind::Wheel: TurnWheel(action, view); break;
        // The event loop deals with Resize itself before it calls Deliver.
        case InputAction::Kind::Resize:
        case InputAction::Kind::None: break;
    }
}

bool NextInput(InputAction* action) {
    wint_t key = 0;
    const int status = wget_wch(stdscr, &key);
    // ERR means that there is no key to be had, which ends the caller's loop.
    if (status == ERR) {
        return false;
    }
    if (status == KEY_CODE_YES && key == KEY_MOUSE) {
        MEVENT event{};
        *action = {};
        // ncurses reports wheel turns as presses of buttons 4 (up) and 5 (down). Other mouse
        // events leave the action empty but still return true, because false would stop the caller
        // before it had read the rest of the input.
        if (getmouse(&event) == OK) {
            if ((event.bstate & BUTTON1_PRESSED) != 0) {
                *action = {InputAction::Kind::Click, 0, event.y, event.x};
            } else if ((event.bstate & BUTTON4_PRESSED) != 0) {
                *action = {InputAction::Kind::Wheel, WHEEL_UP, event.y, event.x};
            } else if ((event.bstate & BUTTON5_PRESSED) != 0) {
                *action = {InputAction::Kind::Wheel, WHEEL_DOWN, event.y, event.x};
            }
        }
        return true;
    }
    *action = MapKey(status == KEY_CODE_YES, static_cast<std::uint32_t>(key));
    return true;
}

}  // namespace terminal
