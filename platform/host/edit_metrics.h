// The numbers the host's edit control and its text model share: how much text it holds and how
// far the wheel scrolls it, with the platform's names and values.
#pragma once

#include <cstddef>

// The wheel's delta for one notch.
inline constexpr int WHEEL_DELTA = 120;

namespace host {

// Lines the wheel scrolls per notch (WHEEL_DELTA): the platform's default setting.
inline constexpr int WHEEL_SCROLL_LINES = 3;

// The real control's default text limit, in 16-bit units.
inline constexpr std::size_t EDIT_TEXT_LIMIT = 30000;

}  // namespace host
