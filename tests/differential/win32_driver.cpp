// The runner over the real USER32 (under Wine): real time, and the edit control sized so that a
// cell is one character of a fixed-pitch font and a row one line of it.
#include <cstdio>

#include "platform/win32/win32.h"
#include "tests/differential/driver.h"

int RunDifferentialScripts(int count, char** paths);

namespace differential {
namespace {

struct Font {
    HFONT handle = nullptr;
    int width = 0;   // of every character
    int height = 0;  // of a line
};

// A column must be the same number of pixels whatever the character, or a caret moved up or down
// would land on another column than the host's.
const Font& FixedFont() {
    static Font font = [] {
        Font made;
        made.handle = CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, FIXED_PITCH | FF_MODERN, nullptr);
        const HDC dc = GetDC(nullptr);
        const HGDIOBJ previous = SelectObject(dc, made.handle);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        INT narrow = 0;
        INT wide = 0;
        GetCharWidth32W(dc, L'i', L'i', &narrow);
        GetCharWidth32W(dc, L'W', L'W', &wide);
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
        made.height = metrics.tmHeight;
        made.width = narrow == wide ? narrow : 0;
        return made;
    }();
    return font;
}

}  // namespace

void StartScript() {
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (msg.message != WM_QUIT) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

OsInstance Instance() { return ToOsInstance(GetModuleHandleW(nullptr)); }

void PassTime(std::uint32_t milliseconds) { Sleep(milliseconds); }

void PumpPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // left for the loop to see
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

OsWindow FocusWindow() { return ToOsWindow(GetFocus()); }

void EditWindowSize(int columns, int rows, std::uint32_t style, std::int32_t* width, std::int32_t* height) {
    const Font& font = FixedFont();
    *width = columns * font.width + ((style & WS_VSCROLL) != 0 ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    *height = rows * font.height;
}

std::string PrepareEdit(OsWindow edit, int columns, int rows) {
    const Font& font = FixedFont();
    if (font.width == 0) {
        return "no fixed-pitch font";
    }
    const HWND handle = ToHwnd(edit);
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font.handle), FALSE);
    SendMessageW(handle, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
    RECT area{};
    SendMessageW(handle, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    const int shownColumns = (area.right - area.left) / font.width;
    const int shownRows = (area.bottom - area.top) / font.height;
    if ((shownColumns != columns && columns > 0) || (shownRows != rows && rows > 0)) {
        char why[96];
        std::snprintf(why, sizeof why, "the text area is %d by %d", shownColumns, shownRows);
        return why;
    }
    return "";
}

std::string ViewDifference(OsWindow) { return ""; }

}  // namespace differential

int main(int argc, char** argv) { return RunDifferentialScripts(argc - 1, argv + 1); }
