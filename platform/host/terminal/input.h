// Keys and clicks from the terminal, turned into what the window system takes: soft-key presses
// (F1 and F5 the left key, F2 and F6 the right one, or a click on a label), caret, page and
// editing keys, typed characters, and the report view's scrolling (the wheel, and clicks on its
// scroll bar's arrows and track).
#pragma once

#include <cstdint>

#include "platform/host/terminal/screen_layout.h"
#include "platform/platform.h"

namespace terminal {

inline constexpr std::uint32_t WHEEL_UP = 0;
inline constexpr std::uint32_t WHEEL_DOWN = 1;

struct InputAction {
    enum class Kind { None, Key, Char, Click, Wheel, Resize } kind = Kind::None;
    // Virtual key, character (up to U+10FFFF), or the wheel's way (WHEEL_UP, WHEEL_DOWN).
    std::uint32_t value = 0;
    int row = 0, column = 0;  // of a click
};

// One result of wget_wch: `isKeyCode` when it returned KEY_CODE_YES.
InputAction MapKey(bool isKeyCode, std::uint32_t key);

// Gives the action to the window system. A click counts on a soft-key label or the scroll bar of
// `grid`, the screen as last drawn; the bar belongs to `view`, which may be nullptr.
void Deliver(const InputAction& action, const Grid& grid, OsWindow view = nullptr);

// The next key or click the terminal has sent, without waiting; false when nothing is waiting.
bool NextInput(InputAction* action);

}  // namespace terminal
