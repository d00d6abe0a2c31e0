// Draws Tollwick's two icon groups as 16-colour .ico files, for the resource script:
//   tollwick_main.ico  (group 106): 32 x 32, a white disc with a thin teal and grey rim, holding a
//                      red ring with two upright red bars;
//   tollwick_small.ico (group 107): a fully transparent 32 x 32 image, and a 16 x 16 image of the
//                      same red ring and bars on a light-grey disc.
// With --png it draws the same icons as a desktop's PNG at one size: 107's 16 x 16 image at 16,
// 106's image at any other size, each pixel of it a square of whole pixels where the size allows
// (nearest neighbour), so that no colour is made up.
// Usage: icon_generator OUTPUT_FOLDER, or icon_generator --png SIZE FILE. A host program, run by
// the build; it uses no platform headers.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The standard 16-colour palette, by index.
enum Colour : int { BLACK = 0, TEAL = 6, LIGHT_GREY = 7, GREY = 8, RED = 9, WHITE = 15, CLEAR = -1 };
constexpr std::uint32_t PALETTE_RGB[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                           0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                           0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

struct Image {
    int size;
    std::vector<int> pixels;  // palette index or CLEAR, top row first
    int& At(int x, int y) { return pixels[static_cast<std::size_t>(y * size + x)]; }
    int At(int x, int y) const { return pixels[static_cast<std::size_t>(y * size + x)]; }
};

Image Blank(int size) { return {size, std::vector<int>(static_cast<std::size_t>(size * size), CLEAR)}; }

double DistanceFromCentre(const Image& image, int x, int y) {
    const double centre = image.size / 2.0;
    return std::hypot(x + 0.5 - centre, y + 0.5 - centre);
}

// A ring between two radii and two upright bars inside it, all in red.
void DrawRingAndBars(Image& image, double inner, double outer, const int barColumns[2], int barWidth, int barTop,
                     int barBottom) {
    for (int y = 0; y < image.size; ++y) {
        for (int x = 0; x < image.size; ++x) {
            const double distance = DistanceFromCentre(image, x, y);
            const bool inBar = y >= barTop && y <= barBottom &&
                               ((x >= barColumns[0] && x < barColumns[0] + barWidth) ||
                                (x >= barColumns[1] && x < barColumns[1] + barWidth));
            if ((distance >= inner && distance <= outer) || inBar) {
                image.At(x, y) = RED;
            }
        }
    }
}

void DrawDisc(Image& image, double radius, int colour) {
    for (int y = 0; y < image.size; ++y) {
        for (int x = 0; x < image.size; ++x) {
            if (DistanceFromCentre(image, x, y) <= radius) {
                image.At(x, y) = colour;
            }
        }
    }
}

Image MainIcon() {
    Image image = Blank(32);
    DrawDisc(image, 15.8, TEAL);
    DrawDisc(image, 14.8, GREY);
    DrawDisc(image, 13.8, WHITE);
    const int bars[2] = {12, 18};
    DrawRingAndBars(image, 7.9, 10.2, bars, 2, 11, 20);
    return image;
}

Image SmallIcon() {
    Image image = Blank(16);
    DrawDisc(image, 7.9, LIGHT_GREY);
    const int bars[2] = {6, 9};
    DrawRingAndBars(image, 4.0, 5.5, bars, 1, 5, 10);
    return image;
}

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutLong(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutWord(out, value & 0xFFFF);
    PutWord(out, value >> 16);
}

// One icon image: a BITMAPINFOHEADER of twice the height, the palette, the 4-bit colour rows and
// the 1-bit transparency mask, both bottom row first and padded to 32 bits.
std::vector<std::uint8_t> IconImage(const Image& image) {
    const int size = image.size;
    const int colourRowBytes = (size * 4 + 31) / 32 * 4;
    const int maskRowBytes = (size + 31) / 32 * 4;
    std::vector<std::uint8_t> out;
    PutLong(out, 40);
    PutLong(out, static_cast<std::uint32_t>(size));
    PutLong(out, static_cast<std::uint32_t>(size * 2));
    PutWord(out, 1);  // planes
    PutWord(out, 4);  // bits per pixel
    PutLong(out, 0);  // no compression
    PutLong(out, static_cast<std::uint32_t>((colourRowBytes + maskRowBytes) * size));
    for (int unused = 0; unused < 4; ++unused) {
        PutLong(out, 0);
    }
    for (const std::uint32_t rgb : PALETTE_RGB) {
        out.push_back(static_cast<std::uint8_t>(rgb));
        out.push_back(static_cast<std::uint8_t>(rgb >> 8));
        out.push_back(static_cast<std::uint8_t>(rgb >> 16));
        out.push_back(0);
    }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(colourRowBytes), 0);
        for (int x = 0; x < size; ++x) {
            const int colour = image.At(x, y) == CLEAR ? BLACK : image.At(x, y);
            row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 == 0 ? colour << 4 : colour);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(maskRowBytes), 0);
        for (int x = 0; x < size; ++x) {
            if (image.At(x, y) == CLEAR) {
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// An .ico file: the directory, then each image.
bool WriteIconFile(const std::string& path, const std::vector<Image>& images) {
    std::vector<std::vector<std::uint8_t>> bodies;
    for (const Image& image : images) {
        bodies.push_back(IconImage(image));
    }
    std::vector<std::uint8_t> out;
    PutWord(out, 0);
    PutWord(out, 1);  // icon
    PutWord(out, static_cast<std::uint32_t>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t index = 0; index < images.size(); ++index) {
        out.push_back(static_cast<std::uint8_t>(images[index].size));
        out.push_back(static_cast<std::uint8_t>(images[index].size));
        out.push_back(16);  // colours
        out.push_back(0);
        PutWord(out, 1);  // planes
        PutWord(out, 4);  // bits per pixel
        PutLong(out, static_cast<std::uint32_t>(bodies[index].size()));
        PutLong(out, offset);
        offset += static_cast<std::uint32_t>(bodies[index].size());
    }
    for (const auto& body : bodies) {
        out.insert(out.end(), body.begin(), body.end());
    }
    return WriteFile(path, out);
}

// ---- PNG, as the desktop's icon themes take it ----

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t index = 0; index < count; ++index) {
        crc ^= bytes[index];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[5], const std::vector<std::uint8_t>& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBigEndian(out, Crc32(typed.data(), typed.size()));
}

// The rows as zlib data in stored (uncompressed) blocks: an icon is a few kilobytes.
std::vector<std::uint8_t> ZlibStored(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> out{0x78, 0x01};
    constexpr std::size_t MOST = 65535;
    for (std::size_t start = 0; start < raw.size() || start == 0; start += MOST) {
        const std::size_t length = std::min(MOST, raw.size() - start);
        out.push_back(start + length >= raw.size() ? 1 : 0);  // the last block
        PutWord(out, static_cast<std::uint32_t>(length));
        PutWord(out, static_cast<std::uint32_t>(~length & 0xFFFF));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(start),
                   raw.begin() + static_cast<std::ptrdiff_t>(start + length));
        if (raw.empty()) {
            break;
        }
    }
    std::uint32_t a = 1, b = 0;  // Adler-32
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(out, (b << 16) | a);
    return out;
}

// `image` at `size` x `size`, 8-bit RGBA, the clear pixels transparent.
bool WritePngFile(const std::string& path, const Image& image, int size) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < size; ++x) {
            const int colour = image.At(x * image.size / size, y * image.size / size);
            const std::uint32_t rgb = colour == CLEAR ? 0 : PALETTE_RGB[colour];
            raw.push_back(static_cast<std::uint8_t>(rgb >> 16));
            raw.push_back(static_cast<std::uint8_t>(rgb >> 8));
            raw.push_back(static_cast<std::uint8_t>(rgb));
            raw.push_back(colour == CLEAR ? 0 : 0xFF);
        }
    }
    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(size));
    PutBigEndian(header, static_cast<std::uint32_t>(size));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", ZlibStored(raw));
    PutChunk(out, "IEND", {});
    return WriteFile(path, out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--png") {
        const int size = std::atoi(argv[2]);
        if (size < 1 || size > 1024) {
            std::fprintf(stderr, "icon_generator: a size from 1 to 1024, not %s\n", argv[2]);
            return 2;
        }
        return WritePngFile(argv[3], size == 16 ? SmallIcon() : MainIcon(), size) ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_generator OUTPUT_FOLDER, or icon_generator --png SIZE FILE\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool written = WriteIconFile(folder + "/tollwick_main.ico", {MainIcon()}) &&
                         WriteIconFile(folder + "/tollwick_small.ico", {Blank(32), SmallIcon()});
    return written ? 0 : 1;
}
