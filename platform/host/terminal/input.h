// Keys and clicks from the terminal, turned into what the window system takes: soft-key presses
// (F1 and F5 the left key, F2 and F6 the right one, or a click on a label), caret and editing
// keys, and typed characters.
#pragma once

#include <cstdint>

#include "platform/host/terminal/screen_layout.h"

namespace terminal {

struct InputAction {
    enum class Kind { None, Key, Char, Click, Resize } kind = Kind::None;
    std::uint32_t value = 0;  // virtual key or character (up to U+10FFFF)
    int row = 0, column = 0;  // of a click
};

// One result of wget_wch: `isKeyCode` when it returned KEY_CODE_YES.
InputAction MapKey(bool isKeyCode, std::uint32_t key);

// Gives the action to the window system. A click counts on a soft-key label of `grid`, the screen
// as last drawn.
void Deliver(const InputAction& action, const Grid& grid);

// The next key or click the terminal has sent, without waiting; false when nothing is waiting.
bool NextInput(InputAction* action);

}  // namespace terminal
