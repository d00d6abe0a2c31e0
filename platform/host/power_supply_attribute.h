// Internal to the host backend: reading one attribute of a power-supply entry safely. A file may be
// missing, garbled, a folder, a FIFO, a device or huge: each is opened without blocking, must be a
// regular file and is read only up to a small bound, into a fixed buffer.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace host::detail {

// A power-supply attribute is one short line; anything this long or longer is not one.
inline constexpr std::size_t MAX_ATTRIBUTE_BYTES = 64;

struct AttributeText {
    char bytes[MAX_ATTRIBUTE_BYTES];
    std::size_t length;
};

// An open descriptor, closed when it goes; -1 holds none.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~Descriptor() { Close(); }
    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    void Close() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    int fd_ = -1;
};

// Opens `entry`/`attribute` below the open folder `folder` for reading with pread; none when the
// file is missing, not a regular file (errno EINVAL) or cannot be opened (errno says why).
Descriptor OpenAttribute(int folder, const char* entry, const char* attribute);

enum class AttributeRead {
    Read,      // *text holds the attribute, without surrounding blanks
    Unusable,  // unreadable, empty or too long
    Vanished,  // the file is gone from under the descriptor (ENOENT, ESTALE, ENODEV)
};
// Reads the whole of an attribute opened with OpenAttribute, from its start.
AttributeRead ReadOpenAttribute(int file, AttributeText* text);

// Whether the text is exactly `word`.
bool TextIs(const AttributeText& text, const char* word);

// A non-negative decimal number that fits the kernel's int attributes; nothing else counts.
bool ParseNumber(const AttributeText& text, std::int64_t* value);
// The same, or its negative after a minus sign: a rate, which some drivers give signed.
bool ParseSignedNumber(const AttributeText& text, std::int64_t* value);

}  // namespace host::detail
