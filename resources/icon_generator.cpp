// Draws Tollwick's two icon groups as 16-colour .ico files, for the resource script:
//   tollwick_main.ico  (group 106): 32 x 32, a white disc with a thin teal and grey rim, holding a
//                      red ring with two upright red bars;
//   tollwick_small.ico (group 107): a fully transparent 32 x 32 image, and a 16 x 16 image of the
//                      same red ring and bars on a light-grey disc.
// Usage: icon_generator OUTPUT_FOLDER. A host program, run by the build; it uses no platform headers.
#include <cmath>
#include <cstdint>
#include <cstdio>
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
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_generator OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool written = WriteIconFile(folder + "/tollwick_main.ico", {MainIcon()}) &&
                         WriteIconFile(folder + "/tollwick_small.ico", {Blank(32), SmallIcon()});
    return written ? 0 : 1;
}
