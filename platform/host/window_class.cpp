// Window classes: the program's, registered with OsRegisterClass and gone at Reset, and the
// system's ("edit"), there from the start, each with the host's own procedure unless a front end
// realises the class with one of its own. Also the stock objects.
#include "platform/host/edit_control.h"
#include "platform/host/window_system.h"

namespace host {
namespace {

using detail::WindowClass;

struct SystemClass {
    std::u16string_view name;
    OsWndProc procedure;
};
constexpr SystemClass SYSTEM_CLASSES[] = {{u"edit", EditControlProc}};

// Atoms are never handed out twice in a run; past the last one they start over.
std::uint16_t NextAtom() {
    std::uint16_t& last = detail::RunNames().lastAtom;
    last = last == 0xFFFF ? detail::FIRST_ATOM : static_cast<std::uint16_t>(last + 1);
    return last;
}

}  // namespace

char16_t FoldCase(char16_t unit) {
    const bool asciiUpper = unit >= u'A' && unit <= u'Z';
    const bool latin1Upper = unit >= 0xC0 && unit <= 0xDE && unit != 0xD7;  // not the multiplication sign
    return asciiUpper || latin1Upper ? static_cast<char16_t>(unit + 0x20) : unit;
}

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

bool RealiseSystemClass(std::u16string_view name, OsWndProc procedure) {
    for (const SystemClass& windowClass : SYSTEM_CLASSES) {
        if (EqualIgnoringCase(windowClass.name, name)) {
            std::vector<WindowClass>& realised = detail::State().realisedClasses;
            std::erase_if(realised, [&](const WindowClass& known) { return known.name == windowClass.name; });
            if (procedure != nullptr) {
                realised.push_back({std::u16string(windowClass.name), procedure});
            }
            return true;
        }
    }
    return false;
}

namespace detail {

ClassLookup FindClass(std::u16string_view name) {
    for (const WindowClass& windowClass : State().programClasses) {
        if (EqualIgnoringCase(windowClass.name, name)) {
            return {windowClass.procedure, windowClass.name};
        }
    }
    for (const SystemClass& windowClass : SYSTEM_CLASSES) {
        if (EqualIgnoringCase(windowClass.name, name)) {
            for (const WindowClass& realised : State().realisedClasses) {
                if (realised.name == windowClass.name) {
                    return {realised.procedure, realised.name};
                }
            }
            return {windowClass.procedure, std::u16string(windowClass.name)};
        }
    }
    return {nullptr, {}};
}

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
    detail::State().programClasses.push_back({windowClass->lpszClassName, windowClass->lpfnWndProc});
    return NextAtom();
}

OsBrush OsGetStockObject(int object) {
    // Stands for the white brush; only its address matters.
    static const char whiteBrush = 0;
    return object == WHITE_BRUSH ? reinterpret_cast<OsBrush>(const_cast<char*>(&whiteBrush)) : nullptr;
}
