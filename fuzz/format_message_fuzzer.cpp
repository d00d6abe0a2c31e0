// The message formatter on any format text, argument, flags and buffer size. Whatever it is given,
// it must write nothing past the buffer, leave a zero inside it, and either format the text as the
// plain reading below does or fail with 0.
//
// Input: a mode byte, the buffer size (16 bits, taken modulo MAX_BUFFER_UNITS), the argument
// (64 bits: only the low 32 count), then the format text (see FuzzInput::Text).
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "platform/platform.h"

namespace {

constexpr std::uint32_t MAX_BUFFER_UNITS = 1024;
constexpr std::size_t GUARD_UNITS = 32;
constexpr char16_t GUARD = 0xA5A5;
constexpr std::size_t MAX_FORMAT_UNITS = 8192;

// Mode bits.
constexpr std::uint8_t FLAGS_MASK = 0x03;  // 0 from string, 1 with argument array, 2 none, 3 any
constexpr std::uint8_t NO_ARGUMENTS = 0x04;
constexpr std::uint8_t NO_BUFFER = 0x08;
constexpr std::uint8_t NO_FORMAT = 0x10;

std::uint32_t FlagsFor(std::uint8_t mode, FuzzInput& input) {
    switch (mode & FLAGS_MASK) {
        case 0: return FORMAT_MESSAGE_FROM_STRING;
        case 1: return FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY;
        case 2: return 0;
        default: return input.Dword();
    }
}

std::u16string Decimal(std::int32_t value) {
    std::u16string text;
    for (char digit : std::to_string(value)) {
        text.push_back(static_cast<char16_t>(digit));
    }
    return text;
}

// What the formatter makes of the text, read the plain way; nothing when it must refuse it.
std::optional<std::u16string> Expected(std::uint32_t flags, const char16_t* format, const std::intptr_t* arguments) {
    constexpr std::uint32_t supported = FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY;
    if ((flags & FORMAT_MESSAGE_FROM_STRING) == 0 || (flags & ~supported) != 0 || format == nullptr || format[0] == 0) {
        return std::nullopt;
    }
    const std::u16string_view text(format);
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            out.push_back(text[i]);
        } else if (text.substr(i, 2) == u"%%") {
            out.push_back(u'%');
            i += 1;
        } else if (text.substr(i, 5) == u"%1!d!" && arguments != nullptr) {
            out += Decimal(static_cast<std::int32_t>(static_cast<std::uint32_t>(arguments[0])));
            i += 4;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::uint8_t mode = input.Byte();
    const std::uint32_t flags = FlagsFor(mode, input);
    const std::uint32_t bufferUnits = input.Word() % MAX_BUFFER_UNITS;
    // The argument list holds exactly one value, on the heap, so reading a second one is caught.
    auto argument = std::make_unique<std::intptr_t>(static_cast<std::intptr_t>(input.Qword()));
    const std::intptr_t* arguments = (mode & NO_ARGUMENTS) != 0 ? nullptr : argument.get();
    // The format, zero-terminated, in storage of exactly its size.
    const std::u16string text = input.Text(MAX_FORMAT_UNITS);
    auto format = std::make_unique<char16_t[]>(text.size() + 1);
    std::memcpy(format.get(), text.c_str(), (text.size() + 1) * sizeof(char16_t));
    const char16_t* formatOrNull = (mode & NO_FORMAT) != 0 ? nullptr : format.get();

    // The buffer, followed by a guard region that must stay as it was.
    auto storage = std::make_unique<char16_t[]>(bufferUnits + GUARD_UNITS);
    for (std::size_t i = 0; i < bufferUnits + GUARD_UNITS; ++i) {
        storage[i] = GUARD;
    }
    char16_t* buffer = (mode & NO_BUFFER) != 0 ? nullptr : storage.get();

    const std::uint32_t result = OsFormatMessage(flags, formatOrNull, buffer, bufferUnits, arguments);

    for (std::size_t i = bufferUnits; i < bufferUnits + GUARD_UNITS; ++i) {
        FUZZ_CHECK(storage[i] == GUARD);
    }
    if (buffer == nullptr || bufferUnits == 0) {
        FUZZ_CHECK(result == 0);
        for (std::size_t i = 0; i < bufferUnits; ++i) {
            FUZZ_CHECK(storage[i] == GUARD);
        }
        return 0;
    }
    const std::u16string_view written(buffer, bufferUnits);
    const std::size_t zero = written.find(u'\0');
    FUZZ_CHECK(zero != std::u16string_view::npos);

    const std::optional<std::u16string> expected = Expected(flags, formatOrNull, arguments);
    if (!expected) {
        FUZZ_CHECK(result == 0);
    } else if (expected->size() < bufferUnits) {
        FUZZ_CHECK(result == expected->size());
        FUZZ_CHECK(written.substr(0, zero) == *expected);
    } else {
        // Too long: refused, with as much as fits kept.
        FUZZ_CHECK(result == 0);
        FUZZ_CHECK(written.substr(0, zero) == std::u16string_view(*expected).substr(0, bufferUnits - 1));
    }
    return 0;
}
