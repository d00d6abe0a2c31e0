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

// Reads `entry`/`attribute` below the open folder `folder`, without surrounding blanks. False when
// the file is missing, not a regular file, unreadable, empty or too long.
bool ReadAttribute(int folder, const char* entry, const char* attribute, AttributeText* text);

// Whether the attribute reads exactly `word`.
bool AttributeIs(int folder, const char* entry, const char* attribute, const char* word);

// A non-negative decimal number that fits the kernel's int attributes; nothing else counts.
bool ReadNumber(int folder, const char* entry, const char* attribute, std::int64_t* value);

}  // namespace host::detail
