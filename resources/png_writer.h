// A small PNG encoder: 8-bit RGBA, no filtering, the image data compressed by zlib at its best
// level and each chunk's CRC-32 from zlib too.
#pragma once

#include <cstdint>
#include <vector>

namespace icons {

// `rgba` holds width * height pixels, top row first, four bytes each (red, green, blue, alpha,
// not premultiplied). Returns the whole file.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace icons
