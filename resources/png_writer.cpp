#include "resources/png_writer.h"

#include <zlib.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace icons {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PutBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// A chunk: its length, its type, its data and the CRC-32 of type and data.
void PutChunk(Bytes& out, std::string_view type, const Bytes& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(crc32(0, Z_NULL, 0), out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
    PutBigEndian(out, static_cast<std::uint32_t>(crc));
}

// The zlib stream of `data` at the best compression. The build runs this; it has memory for it.
Bytes Compressed(const Bytes& data) {
    uLongf size = compressBound(data.size());
    Bytes out(size);
    if (compress2(out.data(), &size, data.data(), data.size(), Z_BEST_COMPRESSION) != Z_OK) {
        std::fputs("icon_generator: zlib cannot compress the image\n", stderr);
        std::exit(1);
    }
    out.resize(size);
    return out;
}

}  // namespace

Bytes EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a sample, RGBA, deflate, no filter, no interlace
    PutChunk(out, "IHDR", header);

    // Each row starts with its filter type: 0, none.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    Bytes rows;
    rows.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);
        const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y));
        rows.insert(rows.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    PutChunk(out, "IDAT", Compressed(rows));
    PutChunk(out, "IEND", {});
    return out;
}

}  // namespace icons
