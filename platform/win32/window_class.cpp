// Window classes. The application's procedures have our own type, OsWndProc; Windows calls a
// WNDPROC of its own calling convention, so every class gets the one trampoline below, which finds
// the class's procedure by the class atom and calls it.
#include "platform/win32/win32.h"

namespace {

struct ClassProcedure {
    ATOM atom;
    OsWndProc procedure;
};

// A handful of classes is all a program of this size registers; no allocation is needed.
constexpr int MAX_CLASSES = 8;
ClassProcedure g_classes[MAX_CLASSES]{};

OsWndProc ProcedureOf(ATOM atom) {
    for (const ClassProcedure& entry : g_classes) {
        if (entry.atom != 0 && entry.atom == atom) {
            return entry.procedure;
        }
    }
    return nullptr;
}

ClassProcedure* FreeEntry() {
    for (ClassProcedure& entry : g_classes) {
        if (entry.atom == 0) {
            return &entry;
        }
    }
    return nullptr;
}

LRESULT CALLBACK WindowProcTrampoline(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const OsWndProc procedure = ProcedureOf(static_cast<ATOM>(GetClassWord(window, GCW_ATOM)));
    if (procedure == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return procedure(ToOsWindow(window), message, wParam, lParam);
}

}  // namespace

std::uint16_t OsRegisterClass(const OsWndClass* windowClass) {
    ClassProcedure* entry = FreeEntry();
    if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr || entry == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSW desktop{};
    desktop.style = windowClass->style;
    desktop.lpfnWndProc = WindowProcTrampoline;
    desktop.cbClsExtra = windowClass->cbClsExtra;
    desktop.cbWndExtra = windowClass->cbWndExtra;
    desktop.hInstance = ToHinstance(windowClass->hInstance);
    desktop.hIcon = static_cast<HICON>(windowClass->hIcon);
    desktop.hCursor = static_cast<HCURSOR>(windowClass->hCursor);
    desktop.hbrBackground = reinterpret_cast<HBRUSH>(windowClass->hbrBackground);
    desktop.lpszMenuName = ToWide(windowClass->lpszMenuName);
    desktop.lpszClassName = ToWide(windowClass->lpszClassName);
    const ATOM atom = RegisterClassW(&desktop);
    if (atom != 0) {
        *entry = {atom, windowClass->lpfnWndProc};
    }
    return atom;
}

OsBrush OsGetStockObject(int object) { return reinterpret_cast<OsBrush>(GetStockObject(object)); }
