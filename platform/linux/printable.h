// How a message shows a value the user gave (an argument, a setting, a path): as one short piece
// of plain text, whatever it holds, so that an error line cannot move the cursor, clear the screen
// or run over the terminal.
#pragma once

#include <string>
#include <string_view>

namespace linux_services {

// `value` with every control character and every byte that is not UTF-8 written as \xNN (and a
// backslash as \\), cut after PRINTABLE_LENGTH characters with "..." added.
std::string Printable(std::string_view value);

inline constexpr std::size_t PRINTABLE_LENGTH = 100;

}  // namespace linux_services
