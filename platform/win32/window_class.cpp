// Window classes. The application's procedures have our own type, OsWndProc; Windows calls a
// WNDPROC of its own calling convention, so every class gets the one trampoline below, which finds
// the class's procedure by the class atom and calls it. On the way it gives each top-level window
// its note bar (note_bar.cpp) and keeps the bar out of the client area the procedure is told of.
// A class that names no icon gets the program's own, which the phone's shell took from the
// executable and a desktop takes from the class.
#include "platform/win32/win32.h"
#include "resources/resources.h"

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

bool IsTopLevel(HWND window) { return GetAncestor(window, GA_ROOT) == window; }

LRESULT CALLBACK WindowProcTrampoline(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const OsWndProc procedure = ProcedureOf(static_cast<ATOM>(GetClassWord(window, GCW_ATOM)));
    if (procedure == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_CREATE && IsTopLevel(window)) {
        // Before the procedure makes its children to fit the client area.
        AddNoteBar(window);
    } else if (message == WM_SIZE) {
        PlaceNoteBar(window);
        const LONG height = HIWORD(lParam) - NoteBarHeight(window);
        lParam = MAKELPARAM(LOWORD(lParam), height > 0 ? height : 0);
    }
    return procedure(ToOsWindow(window), message, wParam, lParam);
}

// The program's own icon of `group` at the system's size for `width` and `height`, shared (it
// lives as long as the program), or nullptr when the instance has none.
HICON ProgramIcon(HINSTANCE instance, int group, int width, int height) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(group), IMAGE_ICON, GetSystemMetrics(width),
                                         GetSystemMetrics(height), LR_SHARED));
}

}  // namespace

std::uint16_t OsRegisterClass(const OsWndClass* windowClass) {
    ClassProcedure* entry = FreeEntry();
    if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr || entry == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXW desktop{};
    desktop.cbSize = sizeof desktop;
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
    if (desktop.hIcon == nullptr) {
        desktop.hIcon = ProgramIcon(desktop.hInstance, ICON_GROUP_MAIN, SM_CXICON, SM_CYICON);
        desktop.hIconSm = ProgramIcon(desktop.hInstance, ICON_GROUP_SMALL, SM_CXSMICON, SM_CYSMICON);
    }
    const ATOM atom = RegisterClassExW(&desktop);
    if (atom != 0) {
        *entry = {atom, windowClass->lpfnWndProc};
    }
    return atom;
}

OsBrush OsGetStockObject(int object) { return reinterpret_cast<OsBrush>(GetStockObject(object)); }
