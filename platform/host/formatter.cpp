// The host's message formatter: the part of the platform's that Tollwick's texts use. Inserts are
// %1!d! (the first argument, its low 32 bits as a signed decimal) and %% (a percent sign); every
// other character is copied as it is, line feeds included (no carriage return is added).
//
// Unlike the platform's, the buffer is zero-terminated on every failure too, whenever it has room
// for anything; nothing is ever written past `size` units, and no argument beyond the first is
// read. Failures return 0: no FORMAT_MESSAGE_FROM_STRING or an unknown flag, no format or buffer,
// an empty format, any other insert (%2, %1 alone, %1!x!, a % at the end, ...), %1!d! with no
// arguments, and a result that does not fit, of which the first size - 1 units are kept.
#include <cstdint>

#include "platform/platform.h"

namespace {

constexpr std::uint32_t SUPPORTED_FLAGS = FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY;
constexpr char16_t DECIMAL_INSERT[] = u"%1!d!";
constexpr std::uint32_t DECIMAL_INSERT_UNITS = sizeof DECIMAL_INSERT / sizeof DECIMAL_INSERT[0] - 1;

// Writes into a buffer of `size` units, keeping the last one for the zero.
class Output {
public:
    Output(char16_t* buffer, std::uint32_t size) : buffer_(buffer), capacity_(size - 1) {}

    void Put(char16_t unit) {
        if (length_ < capacity_) {
            buffer_[length_++] = unit;
        } else {
            overflowed_ = true;
        }
    }

    void PutDecimal(std::int32_t value) {
        // The magnitude in 64 bits, so that the most negative value has one.
        std::int64_t magnitude = value;
        if (magnitude < 0) {
            Put(u'-');
            magnitude = -magnitude;
        }
        char16_t digits[10];
        int count = 0;
        do {
            digits[count++] = static_cast<char16_t>(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (count > 0) {
            Put(digits[--count]);
        }
    }

    // Terminates what was written; the units written, or 0 when not everything fitted.
    std::uint32_t Finish() {
        buffer_[length_] = u'\0';
        return overflowed_ ? 0 : length_;
    }

    std::uint32_t Fail() {
        buffer_[length_] = u'\0';
        return 0;
    }

private:
    char16_t* buffer_;
    std::uint32_t capacity_;
    std::uint32_t length_ = 0;
    bool overflowed_ = false;
};

bool StartsWith(const char16_t* text, const char16_t* prefix, std::uint32_t prefixUnits) {
    for (std::uint32_t i = 0; i < prefixUnits; ++i) {
        if (text[i] != prefix[i]) {  // a shorter text stops at its zero, which no prefix holds
            return false;
        }
    }
    return true;
}

}  // namespace

std::uint32_t OsFormatMessage(std::uint32_t flags, const char16_t* format, char16_t* buffer, std::uint32_t size,
                              const std::intptr_t* arguments) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    Output output(buffer, size);
    if ((flags & FORMAT_MESSAGE_FROM_STRING) == 0 || (flags & ~SUPPORTED_FLAGS) != 0 || format == nullptr ||
        format[0] == u'\0') {
        return output.Fail();
    }
    for (const char16_t* at = format; *at != u'\0';) {
        if (*at != u'%') {
            output.Put(*at++);
        } else if (at[1] == u'%') {
            output.Put(u'%');
            at += 2;
        } else if (StartsWith(at, DECIMAL_INSERT, DECIMAL_INSERT_UNITS) && arguments != nullptr) {
            const auto lowBits = static_cast<std::uint32_t>(static_cast<std::uintptr_t>(arguments[0]));
            output.PutDecimal(static_cast<std::int32_t>(lowBits));
            at += DECIMAL_INSERT_UNITS;
        } else {
            return output.Fail();
        }
    }
    return output.Finish();
}
