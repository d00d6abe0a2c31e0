// Draws Tollwick's icons from one description of each picture, the shapes painted in order:
//   the main picture (icon group 106), on a 32 x 32 grid: a white disc with a thin teal and grey
//   rim, holding a red ring with two upright red bars;
//   the small picture (the 16 x 16 image of group 107): the same red ring and bars on a light-grey
//   disc.
// `ico FOLDER` writes the resource script's icons: 16-colour images, each pixel the colour at its
//   centre, then 32-bit anti-aliased ones for the sizes a desktop shows at higher DPIs (24 and 48
//   as bitmaps with alpha, 256 as a PNG, which is how Windows stores its largest images):
//   tollwick_main.ico (the main picture at 32, then 24, 48 and 256) and tollwick_small.ico (a
//   fully transparent 32 x 32 image and the small picture at 16, then 24). Below 32 pixels the
//   32-bit images show the small picture, as the icon theme's do.
// `hicolor FOLDER NAME SIZE...` writes the desktop's icon theme folders: FOLDER/SIZExSIZE/apps/
//   NAME.png for each size, anti-aliased (the small picture below 32 pixels, as Windows shows it,
//   the main one from 32 up), and FOLDER/scalable/apps/NAME.svg, the main picture.
// A host program, run by the build; it uses no platform headers.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "resources/png_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The standard 16-colour palette, by index.
enum Colour : int { BLACK = 0, TEAL = 6, LIGHT_GREY = 7, GREY = 8, RED = 9, WHITE = 15, CLEAR = -1 };
constexpr std::uint32_t PALETTE_RGB[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                           0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                           0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The shapes, in the picture's grid units. Discs and rings are centred in the picture; a bar is a
// rectangle from (left, top) to (right, bottom).
struct Shape {
    enum Kind { Disc, Ring, Bar } kind;
    Colour colour;
    double radius = 0;  // a disc's; a ring's outer radius
    double inner = 0;   // a ring's inner radius
    double left = 0, top = 0, right = 0, bottom = 0;
};
struct Picture {
    int grid;
    std::vector<Shape> shapes;  // later ones paint over earlier ones
};

Shape Disc(double radius, Colour colour) { return {Shape::Disc, colour, radius}; }
Shape Ring(double inner, double outer, Colour colour) { return {Shape::Ring, colour, outer, inner}; }
Shape Bar(double left, double top, double right, double bottom) {
    return {Shape::Bar, RED, 0, 0, left, top, right, bottom};
}

const Picture MAIN_PICTURE = {32,
                              {Disc(15.8, TEAL), Disc(14.8, GREY), Disc(13.8, WHITE), Ring(7.9, 10.2, RED),
                               Bar(12, 11, 14, 21), Bar(18, 11, 20, 21)}};
const Picture SMALL_PICTURE = {16, {Disc(7.9, LIGHT_GREY), Ring(4.0, 5.5, RED), Bar(6, 5, 7, 11), Bar(9, 5, 10, 11)}};

bool Contains(const Shape& shape, double centre, double x, double y) {
    const double distance = std::hypot(x - centre, y - centre);
    switch (shape.kind) {
        case Shape::Disc: return distance <= shape.radius;
        case Shape::Ring: return distance >= shape.inner && distance <= shape.radius;
        case Shape::Bar: return x >= shape.left && x < shape.right && y >= shape.top && y < shape.bottom;
    }
    return false;
}

// The colour of the picture at a point of its grid: the last shape there, or CLEAR.
int ColourAt(const Picture& picture, double x, double y) {
    int colour = CLEAR;
    for (const Shape& shape : picture.shapes) {
        if (Contains(shape, picture.grid / 2.0, x, y)) {
            colour = shape.colour;
        }
    }
    return colour;
}

// ---- .ico ----

void PutWord(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutLong(Bytes& out, std::uint32_t value) {
    PutWord(out, value & 0xFFFF);
    PutWord(out, value >> 16);
}

// An icon image's BITMAPINFOHEADER: twice the image's height (the colours, then the mask), and the
// size of both.
void PutIconHeader(Bytes& out, int size, int bitCount, int colourRowBytes, int maskRowBytes) {
    PutLong(out, 40);
    PutLong(out, static_cast<std::uint32_t>(size));
    PutLong(out, static_cast<std::uint32_t>(size * 2));
    PutWord(out, 1);  // planes
    PutWord(out, static_cast<std::uint32_t>(bitCount));
    PutLong(out, 0);  // no compression
    PutLong(out, static_cast<std::uint32_t>((colourRowBytes + maskRowBytes) * size));
    for (int unused = 0; unused < 4; ++unused) {
        PutLong(out, 0);
    }
}

// An icon image's 1-bit transparency mask, set where `clear(x, y)`, bottom row first, each row
// padded to 32 bits.
template <typename Clear>
void PutMask(Bytes& out, int size, int maskRowBytes, Clear clear) {
    for (int y = size - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(maskRowBytes), 0);
        for (int x = 0; x < size; ++x) {
            if (clear(x, y)) {
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

// One icon image of `size` pixels, `picture` at one pixel a grid unit (none: fully transparent):
// the header, the palette, the 4-bit colour rows, bottom row first and padded to 32 bits, and the
// mask.
Bytes IconImage(int size, const Picture* picture) {
    const auto colourAt = [&](int x, int y) {
        return picture == nullptr ? CLEAR : ColourAt(*picture, x + 0.5, y + 0.5);
    };
    const int colourRowBytes = (size * 4 + 31) / 32 * 4;
    const int maskRowBytes = (size + 31) / 32 * 4;
    Bytes out;
    PutIconHeader(out, size, 4, colourRowBytes, maskRowBytes);
    for (const std::uint32_t rgb : PALETTE_RGB) {
        out.push_back(static_cast<std::uint8_t>(rgb));
        out.push_back(static_cast<std::uint8_t>(rgb >> 8));
        out.push_back(static_cast<std::uint8_t>(rgb >> 16));
        out.push_back(0);
    }
    for (int y = size - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(colourRowBytes), 0);
        for (int x = 0; x < size; ++x) {
            const int colour = colourAt(x, y) == CLEAR ? BLACK : colourAt(x, y);
            row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 == 0 ? colour << 4 : colour);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    PutMask(out, size, maskRowBytes, [&](int x, int y) { return colourAt(x, y) == CLEAR; });
    return out;
}

// ---- Anti-aliased pictures ----

// Samples a pixel takes along each side: enough for smooth edges at every size.
constexpr int SAMPLES_PER_SIDE = 8;

// `picture` scaled to `size` pixels, each pixel the mean of its samples: their mean colour over
// the samples that hit a shape, and the share of those as its opacity.
Bytes Rendered(const Picture& picture, int size) {
    Bytes rgba;
    rgba.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const double unitsPerSample = static_cast<double>(picture.grid) / (size * SAMPLES_PER_SIDE);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint32_t sums[3] = {0, 0, 0};
            std::uint32_t hits = 0;
            for (int sy = 0; sy < SAMPLES_PER_SIDE; ++sy) {
                for (int sx = 0; sx < SAMPLES_PER_SIDE; ++sx) {
                    const int colour = ColourAt(picture, (x * SAMPLES_PER_SIDE + sx + 0.5) * unitsPerSample,
                                                (y * SAMPLES_PER_SIDE + sy + 0.5) * unitsPerSample);
                    if (colour != CLEAR) {
                        const std::uint32_t rgb = PALETTE_RGB[colour];
                        sums[0] += (rgb >> 16) & 0xFF;
                        sums[1] += (rgb >> 8) & 0xFF;
                        sums[2] += rgb & 0xFF;
                        ++hits;
                    }
                }
            }
            for (const std::uint32_t sum : sums) {
                rgba.push_back(static_cast<std::uint8_t>(hits == 0 ? 0 : (sum + hits / 2) / hits));
            }
            constexpr std::uint32_t SAMPLES = SAMPLES_PER_SIDE * SAMPLES_PER_SIDE;
            rgba.push_back(static_cast<std::uint8_t>((hits * 255 + SAMPLES / 2) / SAMPLES));
        }
    }
    return rgba;
}

// ---- 32-bit images and the .ico file ----

// The picture a 32-bit image of `size` pixels shows: the small one below the main one's grid.
const Picture& PictureForSize(int size) { return size < MAIN_PICTURE.grid ? SMALL_PICTURE : MAIN_PICTURE; }

// A 32-bit icon image: the header, the blue, green, red and alpha rows (alpha not premultiplied),
// bottom row first, then the mask, set where a pixel is fully transparent.
Bytes IconImage32(int size) {
    const Bytes rgba = Rendered(PictureForSize(size), size);
    const int maskRowBytes = (size + 31) / 32 * 4;
    Bytes out;
    PutIconHeader(out, size, 32, size * 4, maskRowBytes);
    const auto pixel = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(y) * size + x) * 4]; };
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const std::uint8_t* p = pixel(x, y);
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    PutMask(out, size, maskRowBytes, [&](int x, int y) { return pixel(x, y)[3] == 0; });
    return out;
}

// One image of an .ico file. A 16-colour one shows `picture` at one pixel a grid unit (none: fully
// transparent); a 32-bit one is drawn at its size, as a PNG from 256 pixels.
struct IconEntry {
    int size;
    int bitCount;  // 4 or 32
    const Picture* picture = nullptr;
};

constexpr int PNG_ICON_SIZE = 256;

Bytes IconBody(const IconEntry& entry) {
    if (entry.bitCount == 4) {
        return IconImage(entry.size, entry.picture);
    }
    if (entry.size >= PNG_ICON_SIZE) {
        return icons::EncodePng(entry.size, entry.size, Rendered(PictureForSize(entry.size), entry.size));
    }
    return IconImage32(entry.size);
}

// An .ico file: the directory, then each image.
Bytes IconFile(const std::vector<IconEntry>& entries) {
    std::vector<Bytes> bodies;
    for (const IconEntry& entry : entries) {
        bodies.push_back(IconBody(entry));
    }
    Bytes out;
    PutWord(out, 0);
    PutWord(out, 1);  // icon
    PutWord(out, static_cast<std::uint32_t>(entries.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        // A size of 256 is written as 0; a 32-bit image has no palette, so its colour count is 0.
        const auto side = static_cast<std::uint8_t>(entries[index].size);
        out.push_back(side);
        out.push_back(side);
        out.push_back(entries[index].bitCount == 4 ? 16 : 0);
        out.push_back(0);
        PutWord(out, 1);  // planes
        PutWord(out, static_cast<std::uint32_t>(entries[index].bitCount));
        PutLong(out, static_cast<std::uint32_t>(bodies[index].size()));
        PutLong(out, offset);
        offset += static_cast<std::uint32_t>(bodies[index].size());
    }
    for (const Bytes& body : bodies) {
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

// ---- SVG ----

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Svg(const Picture& picture) {
    const std::string grid = std::to_string(picture.grid);
    const std::string centre = Number(picture.grid / 2.0);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + grid + "\" height=\"" + grid +
                      "\" viewBox=\"0 0 " + grid + " " + grid + "\">\n";
    for (const Shape& shape : picture.shapes) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06X", static_cast<unsigned>(PALETTE_RGB[shape.colour]));
        switch (shape.kind) {
            case Shape::Disc:
                svg += "  <circle cx=\"" + centre + "\" cy=\"" + centre + "\" r=\"" + Number(shape.radius) +
                       "\" fill=\"" + colour + "\"/>\n";
                break;
            case Shape::Ring:
                svg += "  <circle cx=\"" + centre + "\" cy=\"" + centre + "\" r=\"" +
                       Number((shape.inner + shape.radius) / 2) + "\" fill=\"none\" stroke=\"" + colour +
                       "\" stroke-width=\"" + Number(shape.radius - shape.inner) + "\"/>\n";
                break;
            case Shape::Bar:
                svg += "  <rect x=\"" + Number(shape.left) + "\" y=\"" + Number(shape.top) + "\" width=\"" +
                       Number(shape.right - shape.left) + "\" height=\"" + Number(shape.bottom - shape.top) +
                       "\" fill=\"" + colour + "\"/>\n";
                break;
        }
    }
    return svg + "</svg>\n";
}

bool WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}

bool WriteIcons(const std::filesystem::path& folder) {
    return WriteFile(folder / "tollwick_main.ico", IconFile({{32, 4, &MAIN_PICTURE}, {24, 32}, {48, 32}, {256, 32}})) &&
           WriteFile(folder / "tollwick_small.ico", IconFile({{32, 4, nullptr}, {16, 4, &SMALL_PICTURE}, {24, 32}}));
}

bool WriteHicolor(const std::filesystem::path& folder, const std::string& name, int count, char** sizes) {
    for (int index = 0; index < count; ++index) {
        const std::string_view text = sizes[index];
        int size = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (error != std::errc() || end != text.data() + text.size() || size < 1 || size > 1024) {
            std::fprintf(stderr, "icon_generator: '%s' is no icon size (1 to 1024 pixels)\n", sizes[index]);
            return false;
        }
        const Picture& picture = PictureForSize(size);
        const std::string folderName = std::to_string(size) + "x" + std::to_string(size);
        if (!WriteFile(folder / folderName / "apps" / (name + ".png"),
                       icons::EncodePng(size, size, Rendered(picture, size)))) {
            return false;
        }
    }
    const std::string svg = Svg(MAIN_PICTURE);
    return WriteFile(folder / "scalable" / "apps" / (name + ".svg"), Bytes(svg.begin(), svg.end()));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "ico" && argc == 3) {
        return WriteIcons(argv[2]) ? 0 : 1;
    }
    if (command == "hicolor" && argc >= 5) {
        return WriteHicolor(argv[2], argv[3], argc - 4, argv + 4) ? 0 : 1;
    }
    std::fprintf(stderr,
                 "usage: icon_generator ico OUTPUT_FOLDER\n"
                 "       icon_generator hicolor OUTPUT_FOLDER NAME SIZE...\n");
    return 2;
}
