// A PNG encoder small enough to need no library: 8-bit RGBA, no filtering, and the image data in
// stored (uncompressed) deflate blocks, so that all it computes is the two checksums the format
// asks for, CRC-32 for each chunk and Adler-32 for the zlib stream.
#pragma once

#include <cstdint>
#include <vector>

namespace icons {

// `rgba` holds width * height pixels, top row first, four bytes each (red, green, blue, alpha,
// not premultiplied). Returns the whole file.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace icons
