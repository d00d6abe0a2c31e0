/*
 * Converts text between UTF-16 and UTF-8 one character at a time, and counts the UTF-16 units of a
 * UTF-8 text without converting it.
 */
#include "frontends/gtk/utf8.h"

#include <glib.h>

#include "platform/host/utf16.h"

namespace gtk {

std::string Utf8Of(std::u16string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t character = text[i];
        if (host::IsHighSurrogate(character) && i + 1 < text.size() && host::IsLowSurrogate(text[i + 1])) {
            // Stepping past the low half here makes the pair one character: D83D DE00 becomes
            // U+1F600, four bytes.
            character = host::JoinSurrogates(character, text[++i]);
        } else if (host::IsSurrogate(character)) {
            // UTF-8 has no form for half a pair.
            character = 0xFFFD;
        }
        // GLib writes at most six bytes and no terminator, so the append needs the returned
        // length.
        char bytes[8];
        utf8.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(character, bytes)));
    }
    return utf8;
}

std::u16string Utf16Of(std::string_view text) {
    std::u16string utf16;
    utf16.reserve(text.size());
    // Neither GLib call validates: the text must be valid UTF-8, as ApplyPaste ensures by cutting
    // at the first bad byte.
    for (const char* at = text.data(); at < text.data() + text.size(); at = g_utf8_next_char(at)) {
        const char32_t character = g_utf8_get_char(at);
        if (character >= host::FIRST_SUPPLEMENTARY) {
            utf16.push_back(host::HighSurrogateOf(character));
            utf16.push_back(host::LowSurrogateOf(character));
        } else {
            utf16.push_back(static_cast<char16_t>(character));
        }
    }
    return utf16;
}

std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (const char byte : text) {
        const auto lead = static_cast<unsigned char>(byte);
        if ((lead & 0xC0) != 0x80) {  // not a continuation byte: a character starts here
            // Four-byte characters lie above U+FFFF and take a surrogate pair: F0 9F 98 80 counts
            // 2, E2 82 AC counts 1.
            units += lead >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

}  // namespace gtk
