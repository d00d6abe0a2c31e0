// Bounded, non-blocking reads of power-supply attributes; see the header for what counts as missing.
#include "platform/host/power_supply_attribute.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace host::detail {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

Descriptor OpenAttribute(int folder, const char* entry, const char* attribute) {
    char path[NAME_MAX + 32];
    if (std::snprintf(path, sizeof path, "%s/%s", entry, attribute) >= static_cast<int>(sizeof path)) {
        errno = ENAMETOOLONG;
        return {};
    }
    Descriptor file(openat(folder, path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info = {};
    if (file && (fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))) {
        file = {};
        errno = EINVAL;  // not an attribute, whatever close said
    }
    return file;
}

AttributeRead ReadOpenAttribute(int file, AttributeText* text) {
    // A regular file gives all it has up to the bound in one read; sysfs makes an attribute's
    // text whole on each read from its start. A full buffer means the file is too long.
    ssize_t got = 0;
    do {
        got = pread(file, text->bytes, sizeof text->bytes, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return errno == ENOENT || errno == ESTALE || errno == ENODEV ? AttributeRead::Vanished
                                                                     : AttributeRead::Unusable;
    }
    std::size_t length = static_cast<std::size_t>(got);
    if (length == 0 || length == sizeof text->bytes) {
        return AttributeRead::Unusable;
    }
    std::size_t start = 0;
    while (start < length && IsBlank(text->bytes[start])) {
        ++start;
    }
    while (length > start && IsBlank(text->bytes[length - 1])) {
        --length;
    }
    std::memmove(text->bytes, text->bytes + start, length - start);
    text->length = length - start;
    return text->length > 0 ? AttributeRead::Read : AttributeRead::Unusable;
}

bool TextIs(const AttributeText& text, const char* word) {
    return text.length == std::strlen(word) && std::memcmp(text.bytes, word, text.length) == 0;
}

bool ParseNumber(const AttributeText& text, std::int64_t* value) {
    std::int64_t number = 0;
    for (std::size_t i = 0; i < text.length; ++i) {
        const char c = text.bytes[i];
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + (c - '0');
        if (number > std::numeric_limits<std::int32_t>::max()) {
            return false;
        }
    }
    *value = number;
    return true;
}

bool ParseSignedNumber(const AttributeText& text, std::int64_t* value) {
    if (text.length < 2 || text.bytes[0] != '-') {
        return ParseNumber(text, value);
    }
    AttributeText magnitude{};
    magnitude.length = text.length - 1;
    std::memcpy(magnitude.bytes, text.bytes + 1, magnitude.length);
    if (!ParseNumber(magnitude, value)) {
        return false;
    }
    *value = -*value;
    return true;
}

}  // namespace host::detail
