// String resources, handed out in place: a pointer into the executable's string table.
#include "platform/win32/win32.h"

const char16_t* OsLoadString(OsInstance instance, std::uint32_t id) {
    if (id > 0xFFFF) {
        return nullptr;
    }
    const wchar_t* text = nullptr;
    // With no buffer, LoadStringW gives a read-only pointer into the table and the stored length.
    const int length = LoadStringW(ToHinstance(instance), id, reinterpret_cast<LPWSTR>(&text), 0);
    // Our texts are stored with their terminating zero; a text without one cannot be handed out as
    // a zero-terminated text.
    if (length <= 0 || text == nullptr || text[length - 1] != L'\0') {
        return nullptr;
    }
    return ToUtf16(text);
}
