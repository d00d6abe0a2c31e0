/*
 * Checks a raw template's size and key count before decoding its seven-word key records into the
 * caller's result.
 */
#include "platform/win32/soft_key_template.h"

namespace {

std::uint16_t WordAt(const unsigned char* bytes, std::size_t index) {
    // Built from single bytes, so the data needs no alignment: 0x34, 0x12 gives 0x1234.
    return static_cast<std::uint16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}

enum KeyWord { KEY_IMAGE, KEY_COMMAND, KEY_STATE, KEY_STYLE, KEY_LABEL, KEY_RESERVED, KEY_MENU, KEY_WORDS };
static_assert(KEY_WORDS * 2 == SOFT_KEY_BYTES);

}  // namespace

bool ParseSoftKeyTemplate(const void* data, std::size_t size, SoftKeyTemplate* result) {
    if (data == nullptr || result == nullptr || size < SOFT_KEY_HEADER_BYTES) {
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    const int count = WordAt(bytes, 1);
    // The exact size keeps every read below in bounds: two keys take 4 + 28 = 32 bytes.
    if (count < 1 || count > MAX_SOFT_KEYS || size != SOFT_KEY_HEADER_BYTES + SOFT_KEY_BYTES * count) {
        return false;
    }
    result->keyCount = count;
    for (int key = 0; key < count; ++key) {
        // Skips the two header words: key 1 starts at word 2 + 7 = 9.
        const std::size_t first = 2 + static_cast<std::size_t>(key) * KEY_WORDS;
        if (WordAt(bytes, first + KEY_MENU) != NOMENU) {
            return false;
        }
        result->keys[key] = {WordAt(bytes, first + KEY_COMMAND), WordAt(bytes, first + KEY_LABEL),
                             (WordAt(bytes, first + KEY_STATE) & TBSTATE_ENABLED) != 0};
    }
    return true;
}
