// Test helpers for 16-bit texts: the report is ASCII, so it compares and prints as plain strings.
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
