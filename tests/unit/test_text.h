// Test helpers for 16-bit texts: the report is ASCII, so it compares and prints as plain strings.
// Wide characters, for the tests of layout and wrapping, have a cell-width rule of their own.
#pragma once

#include <string>
#include <string_view>

inline std::string Narrow(std::u16string_view text) {
    std::string narrow;
    for (char16_t unit : text) {
        narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return narrow;
}

inline std::u16string Widen(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// A cell-width rule as a terminal in a UTF-8 locale has it for the wide characters the tests use:
// U+6F22 and U+1F600 take two cells, anything else one.
inline int TwoCellsForWide(char32_t character) { return character == U'\u6F22' || character == U'\U0001F600' ? 2 : 1; }
