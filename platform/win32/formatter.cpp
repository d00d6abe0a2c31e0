// The message formatter, for formats given as a string. Our arguments are an array of
// pointer-sized values, which is what FORMAT_MESSAGE_ARGUMENT_ARRAY reads. The real formatter turns
// each bare line feed into CR LF, which is what the desktop's edit control needs to break a line.
#include "platform/win32/win32.h"

std::uint32_t OsFormatMessage(std::uint32_t flags, const char16_t* format, char16_t* buffer, std::uint32_t size,
                              const std::intptr_t* arguments) {
    // Any other source (a system message) or output (a buffer the call allocates) is not what the
    // caller's buffer and contract are made for.
    constexpr std::uint32_t supported = FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY;
    if ((flags & FORMAT_MESSAGE_FROM_STRING) == 0 || (flags & ~supported) != 0 || format == nullptr ||
        buffer == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto* argumentList = reinterpret_cast<va_list*>(const_cast<std::intptr_t*>(arguments));
    return FormatMessageW(supported, ToWide(format), 0, 0, ToWide(buffer), size, argumentList);
}
