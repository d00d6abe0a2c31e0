// The program's resources, built from the same macros as the Windows resource script: the string
// table (each text stored with the terminating zero the script writes, which counts in its
// length) and the raw data of the soft-key bar template as 16-bit little-endian words.
#include <array>
#include <cstddef>

#include "platform/host/host.h"
#include "resources/resources.h"

namespace host {
namespace {

struct StringResource {
    std::uint32_t id;
    const char16_t* text;
};

#define TOLLWICK_STRING_RESOURCE(number, text) {number, u"" text},
constexpr StringResource STRING_TABLE[] = {TOLLWICK_STRING_TABLE(TOLLWICK_STRING_RESOURCE)};
#undef TOLLWICK_STRING_RESOURCE

constexpr std::uint16_t SOFTKEY_BAR_WORDS[] = {TOLLWICK_SOFTKEY_BAR_WORDS};

template <std::size_t WORDS>
constexpr std::array<std::uint8_t, WORDS * 2> LittleEndian(const std::uint16_t (&words)[WORDS]) {
    std::array<std::uint8_t, WORDS * 2> bytes{};
    for (std::size_t i = 0; i < WORDS; ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
    return bytes;
}

constexpr auto SOFTKEY_BAR_BYTES = LittleEndian(SOFTKEY_BAR_WORDS);

// Stands for the program's module; only its address matters.
const char g_programModule = 0;

const StringResource* FindString(OsInstance instance, std::uint32_t id) {
    if (instance != ProgramInstance()) {
        return nullptr;
    }
    for (const StringResource& entry : STRING_TABLE) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

OsInstance ProgramInstance() { return reinterpret_cast<OsInstance>(const_cast<char*>(&g_programModule)); }

std::basic_string_view<std::uint8_t> LoadRawData(OsInstance instance, std::uint32_t id) {
    if (instance != ProgramInstance() || id != RES_SOFTKEY_BAR) {
        return {};
    }
    return {SOFTKEY_BAR_BYTES.data(), SOFTKEY_BAR_BYTES.size()};
}

}  // namespace host

const char16_t* OsLoadString(OsInstance instance, std::uint32_t id) {
    const host::StringResource* entry = host::FindString(instance, id);
    return entry != nullptr ? entry->text : nullptr;
}
