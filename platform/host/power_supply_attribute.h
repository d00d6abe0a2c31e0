// Internal to the host backend: reading one attribute of a power-supply entry safely. A file may be
// missing, garbled, a folder, a FIFO, a device or huge: each is opened without blocking, must be a
// regular file and is read only up to a small bound, into a fixed buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host::detail {

// A power-supply attribute is one short line; anything this long or longer is not one.
inline constexpr std::size_t MAX_ATTRIBUTE_BYTES = 64;

struct AttributeText {
    char bytes[MAX_ATTRIBUTE_BYTES];
    std::size_t length;
};

// Opens `entry`/`attribute` below the open folder `folder` for reading with pread; -1 when the
// file is missing, not a regular file (errno EINVAL) or cannot be opened (errno says why).
int OpenAttribute(int folder, const char* entry, const char* attribute);

enum class AttributeRead {
    Read,      // *text holds the attribute, without surrounding blanks
    Unusable,  // unreadable, empty or too long
    Vanished,  // the file is gone from under the descriptor (ENOENT, ESTALE, ENODEV)
};
// Reads the whole of an attribute opened with OpenAttribute, from its start.
AttributeRead ReadOpenAttribute(int file, AttributeText* text);

// Whether the text is exactly `word`.
bool TextIs(const AttributeText& text, const char* word);

// A non-negative decimal number that fits the kernel's int attributes; nothing else counts.
bool ParseNumber(const AttributeText& text, std::int64_t* value);

}  // namespace host::detail
