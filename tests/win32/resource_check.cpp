// Checks the resources built into tollwick.exe, read as Windows reads them: the string table
// (English, United States) with its stored zeros, the soft-key bar template (English, United
// Kingdom) and the two icon groups (English, United Kingdom) with their sizes, colour depth and
// what they show. Usage: resource_check TOLLWICK_EXE (a Unix path).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/win32/wine_check.h"

namespace {

constexpr WORD ENGLISH_US = 0x0409;
constexpr WORD ENGLISH_UK = 0x0809;
const auto RT_ICON_TYPE = MAKEINTRESOURCEW(3);
const auto RT_STRING_TYPE = MAKEINTRESOURCEW(6);
const auto RT_RCDATA_TYPE = MAKEINTRESOURCEW(10);
const auto RT_GROUP_ICON_TYPE = MAKEINTRESOURCEW(14);

int g_failures = 0;

void Check(bool condition, const std::string& what) {
    if (!condition) {
        std::printf("FAIL: %s\n", what.c_str());
        ++g_failures;
    }
}

// Windows calls it with its own calling convention, which on 32-bit x86 no lambda has.
BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) {
    reinterpret_cast<std::vector<WORD>*>(found)->push_back(language);
    return TRUE;
}

// Sorted, without repeats. (A sorted vector rather than a std::set, which needs a compiled C++
// library that the builds without a C runtime lack.)
template <typename Value>
std::vector<Value> Distinct(std::vector<Value> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

std::vector<WORD> Languages(HMODULE module, LPCWSTR type, WORD id) {
    std::vector<WORD> languages;
    EnumResourceLanguagesW(module, type, MAKEINTRESOURCEW(id), AddLanguage, reinterpret_cast<LONG_PTR>(&languages));
    return Distinct(languages);
}

std::vector<std::uint8_t> Data(HMODULE module, LPCWSTR type, WORD id, WORD language) {
    const HRSRC found = FindResourceExW(module, type, MAKEINTRESOURCEW(id), language);
    const HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    return bytes != nullptr ? std::vector<std::uint8_t>(bytes, bytes + SizeofResource(module, found))
                            : std::vector<std::uint8_t>{};
}

std::uint32_t Read(const std::vector<std::uint8_t>& data, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | (at + i < data.size() ? data[at + i] : 0);
    }
    return value;
}

void StringTable(HMODULE module) {
    Check(Languages(module, RT_STRING_TYPE, STR_REFRESH / 16 + 1) == std::vector<WORD>{ENGLISH_US},
          "the string table's block of 40001 to 40004 is English (United States)");
    struct Text {
        UINT id;
        const wchar_t* text;
        int units;
    };
    const Text texts[] = {{STR_REFRESH, L"Refresh", 8}, {STR_SPARE_KEY, L" ", 2}};
    for (const Text& text : texts) {
        const wchar_t* stored = nullptr;
        const int units = LoadStringW(module, text.id, reinterpret_cast<LPWSTR>(&stored), 0);
        Check(units == text.units && stored != nullptr && std::wcscmp(stored, text.text) == 0 &&
                  stored[units - 1] == L'\0',
              "text " + std::to_string(text.id) + " is stored with its zero, counted");
    }
}

void SoftKeyTemplate(HMODULE module) {
    Check(Languages(module, RT_RCDATA_TYPE, RES_SOFTKEY_BAR) == std::vector<WORD>{ENGLISH_UK},
          "template 102 is English (United Kingdom)");
    const std::vector<std::uint8_t> data = Data(module, RT_RCDATA_TYPE, RES_SOFTKEY_BAR, ENGLISH_UK);
    const std::uint16_t words[] = {TOLLWICK_SOFTKEY_BAR_WORDS};
    Check(data.size() == 32 && sizeof words == 32, "template 102 is 32 bytes");
    for (std::size_t i = 0; i < 16 && data.size() == 32; ++i) {
        Check(Read(data, 2 * i, 2) == words[i], "template 102, word " + std::to_string(i));
    }
}

// One icon image: its size, its depth and the colours of its opaque pixels.
struct IconImage {
    int width;
    int height;
    int bitCount;
    std::vector<std::uint32_t> opaqueColours;  // 0xRRGGBB, sorted, without repeats
};

IconImage ReadIconImage(HMODULE module, WORD id) {
    Check(Languages(module, RT_ICON_TYPE, id) == std::vector<WORD>{ENGLISH_UK},
          "icon image " + std::to_string(id) + " is English (United Kingdom)");
    const std::vector<std::uint8_t> bmp = Data(module, RT_ICON_TYPE, id, ENGLISH_UK);
    IconImage image{static_cast<int>(Read(bmp, 4, 4)),
                    static_cast<int>(Read(bmp, 8, 4)) / 2,
                    static_cast<int>(Read(bmp, 14, 2)),
                    {}};
    if (Read(bmp, 0, 4) != 40 || image.bitCount != 4 || image.width <= 0 || image.width > 256 ||
        image.height != image.width) {
        return image;
    }
    const std::size_t palette = 40;
    const std::size_t colours = palette + 16 * 4;
    const std::size_t colourRow = (image.width * 4 + 31) / 32 * 4;
    const std::size_t maskRow = (image.width + 31) / 32 * 4;
    const std::size_t mask = colours + colourRow * image.height;
    Check(bmp.size() >= mask + maskRow * image.height, "icon image " + std::to_string(id) + " is whole");
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if ((Read(bmp, mask + y * maskRow + x / 8, 1) & (0x80 >> (x % 8))) != 0) {
                continue;  // transparent
            }
            const std::uint32_t pair = Read(bmp, colours + y * colourRow + x / 2, 1);
            const std::uint32_t index = x % 2 == 0 ? pair >> 4 : pair & 15;
            image.opaqueColours.push_back(Read(bmp, palette + 4 * index, 3));  // stored blue, green, red
        }
    }
    image.opaqueColours = Distinct(image.opaqueColours);
    return image;
}

// The group's directory: for each image its size, colour count, depth and image number.
void IconGroup(HMODULE module, WORD group, const std::vector<IconImage>& expected) {
    const std::string name = "icon group " + std::to_string(group);
    Check(Languages(module, RT_GROUP_ICON_TYPE, group) == std::vector<WORD>{ENGLISH_UK},
          name + " is English (United Kingdom)");
    const std::vector<std::uint8_t> directory = Data(module, RT_GROUP_ICON_TYPE, group, ENGLISH_UK);
    const std::size_t count = Read(directory, 4, 2);
    Check(Read(directory, 2, 2) == 1 && count == expected.size() && directory.size() == 6 + 14 * count,
          name + " holds " + std::to_string(expected.size()) + " icon images");
    for (std::size_t i = 0; i < count && i < expected.size(); ++i) {
        const std::size_t entry = 6 + 14 * i;
        const std::string what = name + ", image " + std::to_string(i);
        Check(Read(directory, entry, 1) == static_cast<std::uint32_t>(expected[i].width) &&
                  Read(directory, entry + 1, 1) == static_cast<std::uint32_t>(expected[i].height) &&
                  Read(directory, entry + 2, 1) == 16 && Read(directory, entry + 6, 2) == 4,
              what + ": listed with its size and 16 colours");
        const IconImage image = ReadIconImage(module, static_cast<WORD>(Read(directory, entry + 12, 2)));
        Check(image.width == expected[i].width && image.height == expected[i].height && image.bitCount == 4,
              what + ": " + std::to_string(expected[i].width) + " x " + std::to_string(expected[i].height) +
                  ", 4 bits a pixel");
        Check(image.opaqueColours == Distinct(expected[i].opaqueColours), what + ": shows the colours it should");
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: resource_check TOLLWICK_EXE\n", stderr);
        return 2;
    }
    const HMODULE module = LoadLibraryExW(WindowsPath(argv[1]).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) {
        Fail("cannot read the resources of %s", Escaped(argv[1]).c_str());
    }
    constexpr std::uint32_t white = 0xFFFFFF, teal = 0x008080, grey = 0x808080, red = 0xFF0000, light = 0xC0C0C0;
    StringTable(module);
    SoftKeyTemplate(module);
    IconGroup(module, ICON_GROUP_MAIN, {{32, 32, 4, {white, teal, grey, red}}});
    IconGroup(module, ICON_GROUP_SMALL, {{32, 32, 4, {}}, {16, 16, 4, {light, red}}});
    std::printf("%s\n", g_failures == 0 ? "passed" : "failed");
    return g_failures == 0 ? 0 : 1;
}
