// The soft-key bar template as the smartphone shell stores it in the resources (RES_SOFTKEY_BAR),
// read the same way by both backends: little-endian 16-bit words, the menu resource number (0:
// none), the key count, then seven words per key: image, command, state, style, label string
// number, 0, menu (NOMENU). And the keys that press the soft keys.
#pragma once

#include <cstddef>
#include <cstdint>

// A smartphone's bar has a left and a right soft key.
inline constexpr std::size_t MAX_SOFT_KEYS = 2;

struct SoftKeyEntry {
    std::uint16_t command;
    std::uint16_t labelId;
    bool enabled;  // TBSTATE_ENABLED in the state word
};

struct SoftKeyTemplate {
    std::size_t keyCount;
    SoftKeyEntry keys[MAX_SOFT_KEYS];
};

// Reads a template of exactly 4 + 14 x count bytes with 1 or 2 keys. Fails (false, and `result` is
// not to be used) on any other size or count, on a menu resource and on a key with a menu of its
// own: neither backend has menus to show. The image and style words are not used: keys show their
// labels.
bool ParseSoftKeyTemplate(const void* data, std::size_t size, SoftKeyTemplate* result);

// F1 and F5 press the left soft key and F2 and F6 the right one, as the smartphone's soft-key
// buttons do (F5 and F6 too because many terminals and desktops keep F1 for their own help, and F5
// refreshes on a desktop): the key's index, or -1 for any other virtual key.
int SoftKeyOfVirtualKey(std::uint32_t virtualKey);

// The Linux programs' function keys, by the same map: the virtual key of the soft key that
// function key `number` presses (VK_F1 for the left, VK_F2 for the right), or 0 when it presses
// none.
std::uint32_t SoftKeyVirtualKeyOfFunctionKey(int number);
