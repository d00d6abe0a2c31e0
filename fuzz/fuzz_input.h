// What every fuzzer here shares: reading its input as a little script, and a check that stops the
// run with a message. An exhausted input reads as zeros, so any input is a complete script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <dirent.h>

// Unlike assert(), stays on in optimised builds.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Done() const { return at_ >= size_; }

    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Little-endian. The low part is read first into a variable of its own: the two operands of
    // an expression are not read in any set order.
    std::uint16_t Word() {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | Byte() << 8);
    }
    std::uint32_t Dword() {
        const std::uint32_t low = Word();
        return low | static_cast<std::uint32_t>(Word()) << 16;
    }
    std::uint64_t Qword() {
        const std::uint64_t low = Dword();
        return low | static_cast<std::uint64_t>(Dword()) << 32;
    }

    // Up to `most` bytes, fewer when the input runs out.
    std::string Bytes(std::size_t most) {
        std::string bytes;
        while (bytes.size() < most && !Done()) {
            bytes.push_back(static_cast<char>(Byte()));
        }
        return bytes;
    }

    // Up to `most` 16-bit units, fewer when the input runs out. Each byte is a unit of its own, so
    // that plain text in the input reads as itself; the byte 0xFF takes the next two (little-endian)
    // as one unit, for line feeds, zeros, surrogates and anything else.
    std::u16string Text(std::size_t most) {
        std::u16string text;
        while (text.size() < most && !Done()) {
            const std::uint8_t byte = Byte();
            text.push_back(byte == TEXT_ESCAPE ? static_cast<char16_t>(Word()) : static_cast<char16_t>(byte));
        }
        return text;
    }

    static constexpr std::uint8_t TEXT_ESCAPE = 0xFF;

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The entries of /proc/self/fd, so a fuzzer can check that nothing it drives leaves one open.
inline int OpenDescriptors() {
    int count = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (readdir(fds) != nullptr) {
            ++count;
        }
        closedir(fds);
    }
    return count;
}
