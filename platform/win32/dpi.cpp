// Drawing at the monitor's scale. The manifest makes the program per-monitor DPI aware, so Windows
// stretches nothing of it: the menu bar and the caption follow the monitor by themselves (version 2
// of the awareness), but a child window's font is the program's to choose. Every child the
// backend makes gets the system's message font at its window's DPI, and when the window moves to a
// monitor of another DPI it takes the rectangle Windows suggests and its children a font for the
// new DPI.
#include "platform/win32/win32.h"

UINT SystemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

namespace {

// GetDpiForWindow came with Windows 10 1607; the program also runs on Windows 7 and 8, where a
// window is drawn at the system's DPI. It is looked up when asked for, which is rare: once for a
// new child and once for a move to another monitor.
UINT WindowDpi(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = getDpiForWindow != nullptr ? getDpiForWindow(window) : 0;
    return dpi != 0 ? dpi : SystemDpi();
}

// One font per DPI, made when first asked for and kept for the life of the process: a window that
// has it may still be drawing with it. A handful of DPIs is all the monitors of a machine have.
struct DpiFont {
    UINT dpi;
    HFONT font;
};
constexpr int MAX_DPI_FONTS = 8;
DpiFont g_dpiFonts[MAX_DPI_FONTS]{};

HFONT MakeMessageFont(UINT dpi) {
    // Filled whole by the call (and left unzeroed, since the builds without a C runtime have no memset).
    NONCLIENTMETRICSW metrics;
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        return nullptr;
    }
    metrics.lfMessageFont.lfHeight =
        MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

// The message font at `dpi`, or nullptr when it cannot be made (then a window keeps its font).
HFONT MessageFont(UINT dpi) {
    for (DpiFont& entry : g_dpiFonts) {
        if (entry.font != nullptr && entry.dpi == dpi) {
            return entry.font;
        }
        if (entry.font == nullptr) {
            entry = {dpi, MakeMessageFont(dpi)};
            return entry.font;
        }
    }
    return nullptr;
}

void SetMessageFont(HWND child, UINT dpi) {
    const HFONT font = MessageFont(dpi);
    if (font != nullptr) {
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
}

// Windows calls it with its own calling convention, which on 32-bit x86 no lambda has.
BOOL CALLBACK SetMessageFontOfChild(HWND child, LPARAM dpi) {
    SetMessageFont(child, static_cast<UINT>(dpi));
    return TRUE;
}

}  // namespace

void SetMessageFontForWindowDpi(HWND child) { SetMessageFont(child, WindowDpi(child)); }

void OnDpiChanged(HWND window, UINT dpi, const RECT& suggested) {
    EnumChildWindows(window, SetMessageFontOfChild, static_cast<LPARAM>(dpi));
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}
