/*
 * Checks a soft-key bar template's bytes and unpacks them into a SoftKeyTemplate, and maps
 * function keys to soft keys through one switch that both lookups share.
 */
#include "resources/soft_key_template.h"

#include "platform/platform.h"

namespace {

enum HeaderWord { HEADER_MENU, HEADER_COUNT, HEADER_WORDS };
// Word offsets within one key's record; the last enumerator is the record's length, so it must
// stay last.
enum KeyWord { KEY_IMAGE, KEY_COMMAND, KEY_STATE, KEY_STYLE, KEY_LABEL, KEY_RESERVED, KEY_MENU, KEY_WORDS };
constexpr std::uint16_t NO_MENU_RESOURCE = 0;

// Joins single bytes, so neither the data's alignment nor the host's byte order matters.
std::uint16_t WordAt(const unsigned char* bytes, std::size_t index) {
    return static_cast<std::uint16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}

}  // namespace

bool ParseSoftKeyTemplate(const void* data, std::size_t size, SoftKeyTemplate* result) {
    if (data == nullptr || result == nullptr || size < 2 * HEADER_WORDS) {
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    const std::size_t count = WordAt(bytes, HEADER_COUNT);
    // The size must match exactly, which keeps every later read in bounds: two keys need 2 * (2 +
    // 7 * 2) = 32 bytes.
    if (WordAt(bytes, HEADER_MENU) != NO_MENU_RESOURCE || count < 1 || count > MAX_SOFT_KEYS ||
        size != 2 * (HEADER_WORDS + KEY_WORDS * count)) {
        return false;
    }
    result->keyCount = count;
    for (std::size_t key = 0; key < count; ++key) {
        const std::size_t first = HEADER_WORDS + key * KEY_WORDS;
        // A failure here leaves the count and any earlier keys already written to the result.
        if (WordAt(bytes, first + KEY_MENU) != NOMENU) {
            return false;
        }
        result->keys[key] = {WordAt(bytes, first + KEY_COMMAND), WordAt(bytes, first + KEY_LABEL),
                             (WordAt(bytes, first + KEY_STATE) & TBSTATE_ENABLED) != 0};
    }
    return true;
}

int SoftKeyOfVirtualKey(std::uint32_t virtualKey) {
    switch (virtualKey) {
        case VK_F1:
        case VK_F5: return 0;
        case VK_F2:
        case VK_F6: return 1;
        default: return -1;
    }
}

std::uint32_t SoftKeyVirtualKeyOfFunctionKey(int number) {
    // Function keys F1 to F24 are consecutive virtual keys.
    constexpr int FUNCTION_KEYS = 24;
    if (number < 1 || number > FUNCTION_KEYS) {
        return 0;
    }
    // F6 gives index 1, which becomes VK_F2.
    const int softKey = SoftKeyOfVirtualKey(VK_F1 + static_cast<std::uint32_t>(number - 1));
    return softKey < 0 ? 0 : VK_F1 + static_cast<std::uint32_t>(softKey);
}
