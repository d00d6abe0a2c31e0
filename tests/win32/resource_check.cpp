// Checks the resources built into tollwick.exe, read as Windows reads them: the string table
// (English, United States) with its stored zeros, the soft-key bar template (English, United
// Kingdom), the two icon groups (English, United Kingdom) with their sizes, colour depths, what
// the 16-colour images show and that Windows draws each 32-bit one, the version information as the
// file's properties show it, and the manifest as Windows takes it in, with version 6 of the common
// controls. Usage: resource_check TOLLWICK_EXE (a Unix path).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "resources/version.h"
#include "tests/win32/wine_check.h"

namespace {

// A language id keeps the primary language in its low ten bits and the sublanguage above them:
// 0x0409 is English (9) with sublanguage 1, 0x0809 is English with sublanguage 2.
constexpr WORD ENGLISH_US = 0x0409;
constexpr WORD ENGLISH_UK = 0x0809;
// The resource types are spelled out as wide ids because the headers' own RT_ names follow the
// UNICODE setting, while every call here is to a W function.
const auto RT_ICON_TYPE = MAKEINTRESOURCEW(3);
const auto RT_STRING_TYPE = MAKEINTRESOURCEW(6);
const auto RT_RCDATA_TYPE = MAKEINTRESOURCEW(10);
const auto RT_GROUP_ICON_TYPE = MAKEINTRESOURCEW(14);

// Windows calls it with its own calling convention, which on 32-bit x86 no lambda has.
BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) {
    reinterpret_cast<std::vector<WORD>*>(found)->push_back(language);
    // TRUE asks for the next language. Stopping at the first would hide a resource that is also
    // stored under a second one.
    return TRUE;
}

// Sorted, without repeats. (A sorted vector rather than a std::set, which needs a compiled C++
// library that the builds without a C runtime lack.)
template <typename Value>
std::vector<Value> Distinct(std::vector<Value> values) {
    // std::unique drops only neighbours that are equal, so the sort has to come first.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Gives every language that one resource is stored under. A missing resource leaves the list
// empty, so comparing it with a list of one language proves at once that the resource is there and
// that it has no other language.
std::vector<WORD> Languages(HMODULE module, LPCWSTR type, WORD id) {
    std::vector<WORD> languages;
    EnumResourceLanguagesW(module, type, MAKEINTRESOURCEW(id), AddLanguage, reinterpret_cast<LONG_PTR>(&languages));
    return Distinct(languages);
}

// Copies a resource's bytes out of the module. If any of the steps fails the result is empty;
// callers see that through their size checks, or through Read, which then gives zeros.
std::vector<std::uint8_t> Data(HMODULE module, LPCWSTR type, WORD id, WORD language) {
    const HRSRC found = FindResourceExW(module, type, MAKEINTRESOURCEW(id), language);
    const HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    return bytes != nullptr ? std::vector<std::uint8_t>(bytes, bytes + SizeofResource(module, found))
                            : std::vector<std::uint8_t>{};
}

// Reads a little-endian number of up to four bytes, going from the highest byte down: 34 12 read
// as two bytes gives 0x12, then 0x1234. Bytes past the end count as 0, so a cut-off resource is
// never overrun but yields plausible zeros; where length matters, the caller has to check it.
std::uint32_t Read(const std::vector<std::uint8_t>& data, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | (at + i < data.size() ? data[at + i] : 0);
    }
    return value;
}

void StringTable(HMODULE module) {
    // Strings are stored in blocks of 16, numbered from 1, and the language belongs to the block.
    // 40001 / 16 + 1 is 2501, the block that holds ids 40000 to 40015.
    Check(Languages(module, RT_STRING_TYPE, STR_REFRESH / 16 + 1) == std::vector<WORD>{ENGLISH_US},
          "the string table's block of 40001 to 40004 is English (United States)");
    struct Text {
        UINT id;
        const wchar_t* text;
        // Length as stored, with the closing zero counted: the seven letters of "Refresh" make 8.
        int units;
    };
    const Text texts[] = {{STR_REFRESH, L"Refresh", 8}, {STR_SPARE_KEY, L" ", 2}};
    for (const Text& text : texts) {
        const wchar_t* stored = nullptr;
        // With a buffer size of 0, LoadStringW copies nothing: it stores a pointer to the
        // resource's own text in the variable and returns the stored length. Only this shows
        // whether the zero is part of the resource, since a copy is terminated in any case.
        const int units = LoadStringW(module, text.id, reinterpret_cast<LPWSTR>(&stored), 0);
        // The length is compared first: an absent text gives 0, and stored[units - 1] would then
        // lie before the text.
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
    // The words are compared only when the size is right, so that a wrong size is reported once
    // and not again for each word. Word i starts at byte 2 * i, the last one at byte 30.
    for (std::size_t i = 0; i < 16 && data.size() == 32; ++i) {
        Check(Read(data, 2 * i, 2) == words[i], "template 102, word " + std::to_string(i));
    }
}

// One icon image: its size, its depth and, for a 16-colour one, the colours of its opaque pixels.
struct IconImage {
    int width;
    // The height of the picture alone, half of what the image's header says.
    int height;
    int bitCount;
    std::vector<std::uint32_t> opaqueColours;  // 0xRRGGBB, sorted, without repeats
};

std::uint32_t ReadBigEndian(const std::vector<std::uint8_t>& data, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4 && at + i < data.size(); ++i) {
        value = value << 8 | data[at + i];
    }
    return value;
}

IconImage ReadIconImage(HMODULE module, WORD id) {
    Check(Languages(module, RT_ICON_TYPE, id) == std::vector<WORD>{ENGLISH_UK},
          "icon image " + std::to_string(id) + " is English (United Kingdom)");
    const std::vector<std::uint8_t> bmp = Data(module, RT_ICON_TYPE, id, ENGLISH_UK);
    // The largest images are PNGs: the signature, then IHDR with the size, 8 bits and RGBA.
    const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bmp.size() > 26 && std::equal(std::begin(png), std::end(png), bmp.begin())) {
        const bool rgba =
            ReadBigEndian(bmp, 12) == ReadBigEndian({'I', 'H', 'D', 'R'}, 0) && bmp[24] == 8 && bmp[25] == 6;
        return {static_cast<int>(ReadBigEndian(bmp, 16)), static_cast<int>(ReadBigEndian(bmp, 20)), rgba ? 32 : 0, {}};
    }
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

// The group's directory: for each image its size (0 for 256), colour count (none for 32 bits),
// depth and image number. Each image is what the directory says, and Windows draws the group at
// each 32-bit image's size from that image.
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
        const IconImage& wanted = expected[i];
        const std::uint32_t colours = wanted.bitCount == 4 ? 16 : 0;
        Check(Read(directory, entry, 1) == static_cast<std::uint32_t>(wanted.width % 256) &&
                  Read(directory, entry + 1, 1) == static_cast<std::uint32_t>(wanted.height % 256) &&
                  Read(directory, entry + 2, 1) == colours &&
                  Read(directory, entry + 6, 2) == static_cast<std::uint32_t>(wanted.bitCount),
              what + ": listed with its size, " + std::to_string(colours) + " colours and " +
                  std::to_string(wanted.bitCount) + " bits");
        const IconImage image = ReadIconImage(module, static_cast<WORD>(Read(directory, entry + 12, 2)));
        Check(image.width == wanted.width && image.height == wanted.height && image.bitCount == wanted.bitCount,
              what + ": " + std::to_string(wanted.width) + " x " + std::to_string(wanted.height) + ", " +
                  std::to_string(wanted.bitCount) + " bits a pixel");
        if (wanted.bitCount == 4) {
            Check(image.opaqueColours == Distinct(wanted.opaqueColours), what + ": shows the colours it should");
            continue;
        }
        const auto icon = static_cast<HICON>(
            LoadImageW(module, MAKEINTRESOURCEW(group), IMAGE_ICON, wanted.width, wanted.height, LR_DEFAULTCOLOR));
        ICONINFO info{};
        BITMAP drawn{};
        Check(icon != nullptr && GetIconInfo(icon, &info) && GetObjectW(info.hbmColor, sizeof drawn, &drawn) &&
                  drawn.bmWidth == wanted.width && drawn.bmHeight == wanted.height && drawn.bmBitsPixel == 32,
              what + ": Windows draws the group at " + std::to_string(wanted.width) + " pixels in 32 bits");
    }
}

// A text of plain ASCII as a wide one.
std::wstring Wide(const char* text) { return std::wstring(text, text + std::strlen(text)); }

// The version information: the project's version in numbers and in text, and the names, in English
// (United States) and Unicode, the one translation.
void VersionInformation(const std::wstring& exe) {
    DWORD ignored = 0;
    // The size is 0 when the file has no version information, which leaves the block empty.
    std::vector<std::uint8_t> block(GetFileVersionInfoSizeW(exe.c_str(), &ignored));
    if (block.empty() || !GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(block.size()), block.data())) {
        Check(false, "the file has version information");
        return;
    }
    // VerQueryValueW gives pointers into the block, not copies, so the block has to outlive fixed,
    // translation and each value below.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    Check(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &size) && size == sizeof *fixed &&
              fixed->dwSignature == VS_FFI_SIGNATURE,
          "version: the fixed part");
    if (fixed != nullptr) {
        // Each half packs two 16-bit numbers, the more significant one on top: version 1.2.3 would
        // be 0x00010002 and 0x00030000, with the fourth number 0.
        const DWORD high = TOLLWICK_VERSION_MAJOR << 16 | TOLLWICK_VERSION_MINOR;
        const DWORD low = TOLLWICK_VERSION_PATCH << 16;
        Check(fixed->dwFileVersionMS == high && fixed->dwFileVersionLS == low && fixed->dwProductVersionMS == high &&
                  fixed->dwProductVersionLS == low,
              "version: file and product version " TOLLWICK_VERSION ".0");
        Check(fixed->dwFileType == VFT_APP && fixed->dwFileOS == VOS_NT_WINDOWS32 && fixed->dwFileFlags == 0,
              "version: a Windows program, not a debug or pre-release build");
    }
    WORD* translation = nullptr;
    // A translation is a pair of words, language and code page, so a size of 4 means exactly one
    // pair. Code page 1200 is UTF-16.
    Check(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &size) &&
              size == 4 && translation[0] == ENGLISH_US && translation[1] == 1200,
          "version: one translation, English (United States) in Unicode");
    struct Text {
        const wchar_t* name;
        std::wstring value;
    };
    const Text texts[] = {
        {L"CompanyName", L"The Tollwick developers"},
        {L"FileDescription", L"Battery-life estimator"},
        {L"FileVersion", Wide(TOLLWICK_VERSION)},
        {L"InternalName", L"tollwick"},
        {L"LegalCopyright", L"Copyright (c) 2026 the Tollwick developers"},
        {L"OriginalFilename", L"tollwick.exe"},
        {L"ProductName", L"Tollwick"},
        {L"ProductVersion", Wide(TOLLWICK_VERSION)},
    };
    for (const Text& text : texts) {
        wchar_t* value = nullptr;
        // The table's name is that same pair in hexadecimal: 0409 for the language and 04B0 for
        // 1200.
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + text.name;
        const bool found = VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &size);
        // A missing entry becomes a text that equals no expected value, so it fails the check and
        // shows up in the message.
        const std::wstring shown = found && value != nullptr ? value : L"(none)";
        Check(shown == text.value,
              "version: " + Escaped(text.name) + " is \"" + Escaped(text.value) + "\", not \"" + Escaped(shown) + "\"");
    }
}

// Whether the bytes hold the GUID. (How the compatibility record lays out its elements differs
// between the headers and the system, so each GUID is looked for rather than read at a place.)
bool Holds(const std::vector<std::uint8_t>& bytes, const GUID& id) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(&id);
    return std::search(bytes.begin(), bytes.end(), first, first + sizeof id) != bytes.end();
}

// Reads one setting from the context. A setting that is absent, or too long for the 64 units,
// comes back as "(none)".
std::wstring Setting(HANDLE context, const wchar_t* space, const wchar_t* name) {
    wchar_t value[64]{};
    SIZE_T written = 0;
    return QueryActCtxSettingsW(0, context, space, name, value, 64, &written) ? value : L"(none)";
}

// The manifest as the loader reads it: the program asks for no more rights than its user's, names
// Windows 7, 8, 8.1 and 10 (which 11 shares) as supported, and is per-monitor DPI aware (version
// 2, then 1) with the older setting for systems before Windows 10.
// The context holds version 6 of the common controls, as the system's own assembly resolved it.
void CommonControls6(HANDLE context) {
    // The details are followed by the texts they point at; the first call gives their size.
    SIZE_T detailsSize = 0;
    QueryActCtxW(0, context, nullptr, ActivationContextDetailedInformation, nullptr, 0, &detailsSize);
    std::vector<std::uint8_t> details(std::max(detailsSize, SIZE_T{sizeof(ACTIVATION_CONTEXT_DETAILED_INFORMATION)}));
    const DWORD assemblies =
        QueryActCtxW(0, context, nullptr, ActivationContextDetailedInformation, details.data(), details.size(), nullptr)
            ? reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(details.data())->ulAssemblyCount
            : 0;
    std::wstring found;
    for (DWORD index = 1; index <= assemblies; ++index) {
        SIZE_T size = 0;
        QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, nullptr, 0, &size);
        std::vector<std::uint8_t> buffer(size);
        if (size == 0 || !QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext,
                                       buffer.data(), size, nullptr)) {
            continue;
        }
        const auto* assembly = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
        const std::wstring identity = assembly->lpAssemblyEncodedAssemblyIdentity;
        if (identity.rfind(L"Microsoft.Windows.Common-Controls,", 0) == 0) {
            found = identity;
        }
    }
    Check(found.find(L"version=\"6.") != std::wstring::npos,
          "manifest: version 6 of the common controls, not \"" + Escaped(found) + "\"");
}

void Manifest(const std::wstring& exe) {
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = exe.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    const HANDLE context = CreateActCtxW(&request);
    if (context == INVALID_HANDLE_VALUE) {
        Check(false, "manifest: resource 1 of type RT_MANIFEST makes an activation context");
        return;
    }
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel{};
    Check(QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &runLevel, sizeof runLevel,
                       nullptr) &&
              runLevel.RunLevel == ACTCTX_RUN_LEVEL_AS_INVOKER && runLevel.UiAccess == 0,
          "manifest: runs as its invoker, without UI access");

    std::vector<std::uint8_t> compatibility(512);
    SIZE_T written = 0;
    const bool read = QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext,
                                   compatibility.data(), compatibility.size(), &written);
    compatibility.resize(read ? written : 0);
    struct System {
        const char* name;
        GUID id;
    };
    const System systems[] = {
        {"Windows 7", {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}}},
        {"Windows 8", {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}}},
        {"Windows 8.1", {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}}},
        {"Windows 10 and 11", {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}}},
    };
    Check(Read(compatibility, 0, 4) == std::size(systems), "manifest: four supported systems");
    for (const System& system : systems) {
        Check(Holds(compatibility, system.id), std::string("manifest: supports ") + system.name);
    }

    const std::wstring awareness =
        Setting(context, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness");
    const std::wstring older = Setting(context, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware");
    Check(awareness == L"PerMonitorV2, PerMonitor",
          "manifest: DPI awareness per monitor, version 2 then 1, not \"" + Escaped(awareness) + "\"");
    Check(older == L"true/pm", "manifest: per monitor for Windows before 10, not \"" + Escaped(older) + "\"");
    CommonControls6(context);
    ReleaseActCtx(context);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: resource_check TOLLWICK_EXE\n", stderr);
        return 2;
    }
    const std::wstring exe = WindowsPath(argv[1]);
    const HMODULE module = ResourcesOf(argv[1]);
    constexpr std::uint32_t white = 0xFFFFFF, teal = 0x008080, grey = 0x808080, red = 0xFF0000, light = 0xC0C0C0;
    StringTable(module);
    SoftKeyTemplate(module);
    IconGroup(module, ICON_GROUP_MAIN,
              {{32, 32, 4, {white, teal, grey, red}}, {24, 24, 32, {}}, {48, 48, 32, {}}, {256, 256, 32, {}}});
    IconGroup(module, ICON_GROUP_SMALL, {{32, 32, 4, {}}, {16, 16, 4, {light, red}}, {24, 24, 32, {}}});
    VersionInformation(exe);
    Manifest(exe);
    return CheckResult();
}
