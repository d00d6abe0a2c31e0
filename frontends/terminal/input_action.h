// What one key or click at the terminal asks of the window system, and the one key map.
#pragma once

#include <cstdint>

namespace terminal {

inline constexpr std::uint32_t WHEEL_UP = 0;
inline constexpr std::uint32_t WHEEL_DOWN = 1;

struct InputAction {
    enum class Kind { None, Key, Char, Click, Wheel, Resize } kind = Kind::None;
    // Virtual key, character (up to U+10FFFF), or the wheel's way (WHEEL_UP, WHEEL_DOWN).
    std::uint32_t value = 0;
    int row = 0, column = 0;  // of a click
};

// A key code of the terminal (`isKeyCode`, one of curses' KEY_ values) or a typed character.
InputAction MapKey(bool isKeyCode, std::uint32_t key);

}  // namespace terminal
