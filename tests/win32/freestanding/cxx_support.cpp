// What the C++ library's headers call into a compiled library for, in test programs built without
// one: the free store on the process heap, and the library's error reports, which here end the
// program (the tests throw nothing, so any of them is a fault).
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/win32/win32.h"

namespace {

[[noreturn]] void Abandon(const char* what) {
    std::fprintf(stdout, "FAIL: the C++ library gave up: %s\n", what != nullptr ? what : "");
    std::fflush(stdout);
    std::exit(3);
}

}  // namespace

void* operator new(std::size_t size) {
    void* block = HeapAlloc(GetProcessHeap(), 0, size != 0 ? size : 1);
    if (block == nullptr) {
        Abandon("out of memory");
    }
    return block;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept {
    if (block != nullptr) {
        HeapFree(GetProcessHeap(), 0, block);
    }
}
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { operator delete(block); }

namespace std {
void __throw_bad_alloc() { Abandon("bad_alloc"); }
void __throw_bad_array_new_length() { Abandon("bad_array_new_length"); }
void __throw_length_error(const char* what) { Abandon(what); }
void __throw_logic_error(const char* what) { Abandon(what); }
void __throw_out_of_range(const char* what) { Abandon(what); }
void __throw_out_of_range_fmt(const char* what, ...) { Abandon(what); }
void __throw_invalid_argument(const char* what) { Abandon(what); }
}  // namespace std

// From GCC 13 on, the string's rarely taken path of replace is compiled into the library alone,
// which these programs have not: they get it here (an explicit instantiation may name a private
// member).
#if defined(_GLIBCXX_RELEASE) && _GLIBCXX_RELEASE >= 13
template void std::basic_string<char>::_M_replace_cold(char*, std::size_t, const char*, std::size_t, std::size_t);
#endif

// The headers reach stdin, stdout and stderr through a function that msvcrt.dll does not export;
// it keeps them in the table that __iob_func gives. The headers call it through an import slot.
namespace {
FILE* StandardStream(unsigned index) { return &__iob_func()[index]; }
}  // namespace
extern "C" FILE* (*__imp___acrt_iob_func)(unsigned) = StandardStream;

// The C++ library's headers send formatted output to mingw-w64's own printf, which lives in its
// static runtime; msvcrt.dll's serves as well for the formats the tests use. But Debian's ARM Wine
// is built as Unix libraries, and an export that takes a va_list reads the Unix kind (on arm64 a
// record), not the pointer to the arguments that a Windows program passes. Variadic calls agree for
// integers and pointers, all that the tests format: the arguments go on as pointer-sized values.
extern "C" int __mingw_vsnprintf(char* buffer, std::size_t size, const char* format, va_list arguments) {
    constexpr int SLOTS = 12;
    std::uintptr_t slot[SLOTS];
    for (std::uintptr_t& value : slot) {
        value = va_arg(arguments, std::uintptr_t);
    }
    const int length = _snprintf(buffer, size, format, slot[0], slot[1], slot[2], slot[3], slot[4], slot[5], slot[6],
                                 slot[7], slot[8], slot[9], slot[10], slot[11]);
    // msvcrt's leaves a full buffer without its zero, which C's does not.
    if (size > 0 && (length < 0 || static_cast<std::size_t>(length) >= size)) {
        buffer[size - 1] = '\0';
    }
    return length;
}

extern "C" int __mingw_vfprintf(FILE* stream, const char* format, va_list arguments) {
    char text[4096];
    const int length = __mingw_vsnprintf(text, sizeof text, format, arguments);
    const std::size_t written = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    return static_cast<int>(std::fwrite(text, 1, written < sizeof text ? written : sizeof text - 1, stream));
}
