// The window system's texts (UTF-16) as GTK takes them (UTF-8), and back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gtk {

// A lone surrogate, which UTF-8 cannot carry, becomes U+FFFD.
std::string Utf8Of(std::u16string_view text);
// `text` is valid UTF-8, as GTK gives it.
std::u16string Utf16Of(std::string_view text);
// The UTF-16 units of valid UTF-8 text: one per character, two for one above U+FFFF.
std::size_t Utf16Length(std::string_view text);

}  // namespace gtk
