// Window classes: the program's, registered with OsRegisterClass and gone at Reset, and the
// system's ("edit"), there from the start. Also the stock objects.
#include <vector>

#include "platform/host/edit_control.h"
#include "platform/host/window_core.h"
#include "platform/host/window_system.h"

namespace host {
namespace {

struct WindowClass {
    std::u16string name;
    OsWndProc procedure;
};

// Class atoms live where the platform puts them, above the predefined ones.
constexpr std::uint16_t FIRST_ATOM = 0xC000;

std::vector<WindowClass> g_programClasses;
std::uint16_t g_lastAtom = FIRST_ATOM - 1;

std::vector<WindowClass>& SystemClasses() {
    static std::vector<WindowClass> classes{{u"edit", EditControlProc}};
    return classes;
}

char16_t FoldCase(char16_t c) {
    const bool asciiUpper = c >= u'A' && c <= u'Z';
    const bool latin1Upper = c >= 0xC0 && c <= 0xDE && c != 0xD7;  // not the multiplication sign
    return asciiUpper || latin1Upper ? static_cast<char16_t>(c + 0x20) : c;
}

const WindowClass* Lookup(const std::vector<WindowClass>& classes, std::u16string_view name) {
    for (const WindowClass& windowClass : classes) {
        if (detail::EqualIgnoringCase(windowClass.name, name)) {
            return &windowClass;
        }
    }
    return nullptr;
}

// Atoms are never handed out twice in a run; past the last one they start over.
std::uint16_t NextAtom() {
    g_lastAtom = g_lastAtom == 0xFFFF ? FIRST_ATOM : static_cast<std::uint16_t>(g_lastAtom + 1);
    return g_lastAtom;
}

}  // namespace

namespace detail {

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) {
            return false;
        }
    }
    return true;
}

ClassLookup FindClass(std::u16string_view name) {
    if (const WindowClass* found = Lookup(g_programClasses, name); found != nullptr) {
        return {found->procedure, found->name, false};
    }
    if (const WindowClass* found = Lookup(SystemClasses(), name); found != nullptr) {
        return {found->procedure, found->name, true};
    }
    return {nullptr, {}, false};
}

void RegisterSystemClass(const char16_t* className, OsWndProc windowProc) {
    if (className == nullptr || windowProc == nullptr) {
        return;
    }
    for (WindowClass& windowClass : SystemClasses()) {
        if (EqualIgnoringCase(windowClass.name, className)) {
            windowClass.procedure = windowProc;
            return;
        }
    }
    SystemClasses().push_back({className, windowProc});
}

void ResetClasses() { g_programClasses.clear(); }

}  // namespace detail
}  // namespace host

// A name already taken, by the program or the system, fails like a missing name or procedure.
std::uint16_t OsRegisterClass(const OsWndClass* windowClass) {
    using namespace host;
    if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpszClassName[0] == 0 || detail::FailureInjected(Failure::RegisterClass) ||
        detail::FindClass(windowClass->lpszClassName).procedure != nullptr) {
        return 0;
    }
    g_programClasses.push_back({windowClass->lpszClassName, windowClass->lpfnWndProc});
    return NextAtom();
}

OsBrush OsGetStockObject(int object) {
    static char whiteBrush;
    return object == WHITE_BRUSH ? reinterpret_cast<OsBrush>(&whiteBrush) : nullptr;
}
