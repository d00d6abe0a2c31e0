// Bounded, non-blocking reads of power-supply attributes; see the header for what counts as missing.
#include "platform/host/power_supply_attribute.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace host::detail {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool ReadAttribute(int folder, const char* entry, const char* attribute, AttributeText* text) {
    char path[NAME_MAX + 32];
    const std::size_t entryLength = std::strlen(entry);
    const std::size_t attributeLength = std::strlen(attribute);
    if (entryLength + 1 + attributeLength + 1 > sizeof path) {
        return false;
    }
    std::memcpy(path, entry, entryLength);
    path[entryLength] = '/';
    std::memcpy(path + entryLength + 1, attribute, attributeLength + 1);

    const int file = openat(folder, path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0) {
        return false;
    }
    struct stat info {};
    bool ok = fstat(file, &info) == 0 && S_ISREG(info.st_mode);
    std::size_t length = 0;
    while (ok && length < sizeof text->bytes) {
        const ssize_t got = read(file, text->bytes + length, sizeof text->bytes - length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        length += static_cast<std::size_t>(got);
    }
    close(file);
    if (!ok || length == sizeof text->bytes) {
        return false;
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
    return text->length > 0;
}

bool AttributeIs(int folder, const char* entry, const char* attribute, const char* word) {
    AttributeText text;
    return ReadAttribute(folder, entry, attribute, &text) && text.length == std::strlen(word) &&
           std::memcmp(text.bytes, word, text.length) == 0;
}

bool ReadNumber(int folder, const char* entry, const char* attribute, std::int64_t* value) {
    AttributeText text;
    if (!ReadAttribute(folder, entry, attribute, &text)) {
        return false;
    }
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

}  // namespace host::detail
