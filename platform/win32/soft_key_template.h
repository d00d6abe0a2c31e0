// The soft-key bar template as the smartphone shell stores it (raw data in the resources):
// little-endian 16-bit words, the menu resource number, the key count, then seven words per key:
// image, command, state, style, label string number, 0, menu.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/win32.h"

// A smartphone's bar has a left and a right soft key.
inline constexpr int MAX_SOFT_KEYS = 2;
inline constexpr std::size_t SOFT_KEY_HEADER_BYTES = 4;
inline constexpr std::size_t SOFT_KEY_BYTES = 14;

struct SoftKey {
    std::uint16_t command;
    std::uint16_t labelId;
    bool enabled;
};

struct SoftKeyTemplate {
    int keyCount;
    SoftKey keys[MAX_SOFT_KEYS];
};

// Reads a template of exactly 4 + 14 x count bytes with 1 or 2 keys. Fails (false, and `result` is
// not to be used) on any other size or count, and on a key with a menu of its own, which this
// stand-in cannot show. The image and style words are not used: keys show their labels.
bool ParseSoftKeyTemplate(const void* data, std::size_t size, SoftKeyTemplate* result);
