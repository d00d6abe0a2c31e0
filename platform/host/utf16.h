// UTF-16 surrogate pairs: the one rule for every piece of the host that splits text into
// characters or joins a character from a pair.
#pragma once

namespace host {

inline constexpr char32_t FIRST_SUPPLEMENTARY = 0x10000;

inline constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
inline constexpr bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The character of a high and a low surrogate.
inline constexpr char32_t JoinSurrogates(char32_t high, char32_t low) {
    return FIRST_SUPPLEMENTARY + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The pair of a character at or above FIRST_SUPPLEMENTARY (and at most U+10FFFF).
inline constexpr char16_t HighSurrogateOf(char32_t character) {
    return static_cast<char16_t>(0xD800 + ((character - FIRST_SUPPLEMENTARY) >> 10));
}
inline constexpr char16_t LowSurrogateOf(char32_t character) {
    return static_cast<char16_t>(0xDC00 + ((character - FIRST_SUPPLEMENTARY) & 0x3FF));
}

}  // namespace host
