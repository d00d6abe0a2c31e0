#include "platform/linux/printable.h"

#include <cstdio>

namespace linux_services {
namespace {

// The length of the UTF-8 sequence of a printable character at the start of `text`, or 0 for a
// control character, a lone or stray byte, an overlong form or a surrogate.
std::size_t PrintableSequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return lead >= 0x20 && lead != 0x7F ? 1 : 0;
    }
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    if (length == 0 || text.size() < length) {
        return 0;
    }
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        code = code << 6 | (byte(i) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool control = code >= 0x80 && code <= 0x9F;  // C1: a terminal may act on these too
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < least[length] || code > 0x10FFFF || control || surrogate ? 0 : length;
}

}  // namespace

std::string Printable(std::string_view value) {
    std::string shown;
    std::size_t characters = 0;
    while (!value.empty()) {
        if (characters == PRINTABLE_LENGTH) {
            return shown + "...";
        }
        std::size_t length = PrintableSequence(value);
        if (value[0] == '\\') {
            shown += "\\\\";
        } else if (length == 0) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(value[0]));
            shown += escaped;
            length = 1;
        } else {
            shown.append(value.substr(0, length));
        }
        value.remove_prefix(length);
        ++characters;
    }
    return shown;
}

}  // namespace linux_services
