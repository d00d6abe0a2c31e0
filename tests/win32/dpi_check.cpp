// The application at a DPI: Tollwick's own code runs in this process (ApplicationMain, with the
// resources of tollwick.exe), and a second thread measures its window through the API once the
// first report is in; another process could not ask for the menu bar or the view's font. This
// process makes itself per-monitor DPI aware (version 2), as tollwick.exe's manifest asks Windows
// and Wine to make tollwick.exe (the manifest itself is read back by resource_check): Wine 8 makes
// every program so, Wine 10 only those that ask. At the DPI that the test gave Wine, the window is
// drawn at that DPI, the soft keys are whole on the menu bar in a legible font, and the report is
// whole in its view in a legible font. Then the window is told it has moved to a monitor of a
// quarter as much again: it takes the rectangle it is given, and the view a font for the new DPI.
// Usage: dpi_check TOLLWICK_EXE DPI  (a Unix path; the DPI that window_test.sh gave Wine)
#include <string>

#include "tests/win32/first_report.h"
#include "tests/win32/wine_check.h"

namespace {

// Legible: letters at least 8 points high (to the pixel below), the smallest of Windows' own
// interface fonts.
int SmallestLegibleHeight(UINT dpi) { return static_cast<int>(8 * dpi / 72); }

struct FontSize {
    int letters;  // the em height, without the internal leading
    int line;     // from one line to the next
};

FontSize SizeOf(HFONT font) {
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return {metrics.tmHeight - metrics.tmInternalLeading, metrics.tmHeight + metrics.tmExternalLeading};
}

SIZE TextSize(HFONT font, const wchar_t* text) {
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text, static_cast<int>(std::wcslen(text)), &size);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return size;
}

std::string Pixels(LONG value) { return std::to_string(value) + " px"; }

HFONT ViewFont(HWND view) { return reinterpret_cast<HFONT>(SendMessageW(view, WM_GETFONT, 0, 0)); }

// The two items fill the bar's ends, each as large as its label in the system's menu font.
void SoftKeys(HWND window, UINT dpi) {
    MENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    const HMENU menu = GetMenu(window);
    RECT items[2]{};
    const bool placed = GetMenuBarInfo(window, OBJID_MENU, 0, &bar) && GetMenuItemRect(window, menu, 0, &items[0]) &&
                        GetMenuItemRect(window, menu, 1, &items[1]);
    Check(placed, "soft keys: the bar's and the items' rectangles");
    if (!placed) {
        return;
    }
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    const HFONT menuFont = CreateFontIndirectW(&metrics.lfMenuFont);
    const FontSize font = SizeOf(menuFont);
    const SIZE label = TextSize(menuFont, L"Refresh");
    DeleteObject(menuFont);
    const RECT& rect = bar.rcBar;
    const LONG height = rect.bottom - rect.top;
    RECT frame{};
    GetWindowRect(window, &frame);
    std::printf("dpi %u: menu bar %ld high; \"Refresh\" %ld wide for a label of %ld in letters of %d (lines of %d)\n",
                dpi, height, items[0].right - items[0].left, label.cx, font.letters, font.line);
    Check(font.letters >= SmallestLegibleHeight(dpi),
          "soft keys: letters of " + Pixels(font.letters) + ", at least 8 points");
    Check(height >= font.line, "soft keys: the bar, " + Pixels(height) + " high, holds a line of its font");
    Check(items[0].left == rect.left && items[0].right - items[0].left >= label.cx,
          "soft keys: \"Refresh\" at the bar's left end, as wide as its label");
    Check(items[1].right == rect.right && items[0].right <= items[1].left, "soft keys: the right key at the right end");
    for (const RECT& item : items) {
        Check(item.top >= rect.top && item.bottom <= rect.bottom, "soft keys: each item within the bar's height");
    }
    Check(rect.left >= frame.left && rect.right <= frame.right, "soft keys: the bar within the window");
}

// The client area above the note bar along the window's foot.
bool ViewFillsClientArea(HWND window, HWND view) {
    RECT client{};
    GetClientRect(window, &client);
    RECT bar{};
    GetWindowRect(FindWindowExW(window, nullptr, L"msctls_statusbar32", nullptr), &bar);
    client.bottom -= bar.bottom - bar.top;
    RECT viewRect{};
    GetWindowRect(view, &viewRect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&viewRect), 2);
    return EqualRect(&client, &viewRect) != 0;
}

// The view fills the client area and shows the whole report from its first line, in a legible font.
void Report(HWND window, HWND view, UINT dpi) {
    Check(ViewFillsClientArea(window, view), "report: the view fills the client area");

    const FontSize font = SizeOf(ViewFont(view));
    RECT text{};
    SendMessageW(view, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    const LRESULT lines = SendMessageW(view, EM_GETLINECOUNT, 0, 0);
    const LRESULT last = SendMessageW(view, EM_POSFROMCHAR, GetWindowTextLengthW(view) - 1, 0);
    const LONG lastBottom = static_cast<short>(HIWORD(last)) + font.line;
    RECT frame{};
    GetWindowRect(window, &frame);
    std::printf(
        "dpi %u: window %ld x %ld, text area %ld x %ld, letters of %d (lines of %d), %ld lines, the last ending at "
        "%ld\n",
        dpi, frame.right - frame.left, frame.bottom - frame.top, text.right - text.left, text.bottom - text.top,
        font.letters, font.line, static_cast<long>(lines), lastBottom);
    Check(GetDpiForWindow(view) == dpi, "report: the view is drawn at the window's DPI");
    Check(font.letters >= SmallestLegibleHeight(dpi),
          "report: letters of " + Pixels(font.letters) + ", at least 8 points");
    Check(SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0) == 0 && lastBottom <= text.bottom,
          "report: the first line at the top and the last one whole in the text area");
}

// Windows sends WM_DPICHANGED when the window moves to a monitor of another DPI, with the rectangle
// it suggests there (here the window grown as the DPI, from half the tests' screen so that it still
// fits). The view follows the window's size, and its letters grow with the DPI, to the pixel.
void MoveToAnotherDpi(HWND window, HWND view, UINT dpi) {
    const UINT moved = dpi * 5 / 4;
    SetWindowPos(window, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RECT before{};
    GetWindowRect(window, &before);
    const int lettersBefore = SizeOf(ViewFont(view)).letters;
    RECT suggested = {before.left, before.top, before.left + MulDiv(before.right - before.left, moved, dpi),
                      before.top + MulDiv(before.bottom - before.top, moved, dpi)};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(moved, moved), reinterpret_cast<LPARAM>(&suggested));
    RECT after{};
    GetWindowRect(window, &after);
    const int letters = SizeOf(ViewFont(view)).letters;
    std::printf("moved to dpi %u: window %ld x %ld, letters of %d\n", moved, after.right - after.left,
                after.bottom - after.top, letters);
    Check(EqualRect(&after, &suggested) != 0, "another DPI: the window takes the rectangle Windows suggests");
    Check(ViewFillsClientArea(window, view), "another DPI: the view still fills the client area");
    Check(letters >= MulDiv(lettersBefore, static_cast<int>(moved), static_cast<int>(dpi)) - 1,
          "another DPI: the view's letters grow from " + Pixels(lettersBefore) + " at " + std::to_string(dpi) +
              " dpi to " + Pixels(letters) + " at " + std::to_string(moved));
}

struct Run {
    UINT dpi;
};

DWORD WINAPI MeasureThenClose(void* parameter) {
    const UINT dpi = static_cast<Run*>(parameter)->dpi;
    HWND window = nullptr;
    HWND view = nullptr;
    std::wstring text;
    const bool shown = WaitFor([&] {
        window = FindWindowW(MAIN_CLASS, MAIN_TITLE);
        view = window != nullptr ? GetDlgItem(window, VIEW_ID) : nullptr;
        if (view == nullptr) {
            return false;
        }
        text.resize(GetWindowTextLengthW(view) + 1);
        text.resize(GetWindowTextW(view, text.data(), static_cast<int>(text.size())));
        return text == FIRST_REPORT;
    });
    if (!shown) {
        Check(false, "the first report, exact: \"" + Escaped(text) + "\"");
    } else {
        Check(GetDpiForWindow(window) == dpi, "the window is drawn at " + std::to_string(dpi) + " dpi, not at " +
                                                  std::to_string(GetDpiForWindow(window)));
        SoftKeys(window, dpi);
        Report(window, view, dpi);
        MoveToAnotherDpi(window, view, dpi);
    }
    if (window != nullptr) {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int dpi = argc == 3 ? _wtoi(argv[2]) : 0;
    if (dpi < 48 || dpi > 480) {
        std::fputs("usage: dpi_check TOLLWICK_EXE DPI\n", stderr);
        return 2;
    }
    // Wine 8 has made it so already, and refuses a second setting.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    Expect(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()) == DPI_AWARENESS_PER_MONITOR_AWARE,
           "this process is per-monitor DPI aware, as tollwick.exe's manifest makes tollwick.exe");
    const HMODULE resources = ResourcesOf(argv[1]);
    Run run{static_cast<UINT>(dpi)};
    const HANDLE measuring = CreateThread(nullptr, 0, MeasureThenClose, &run, 0, nullptr);
    Expect(measuring != nullptr, "the measuring thread starts");
    const int exitCode = ApplicationMain(ToOsInstance(resources), nullptr, u"", SW_SHOWDEFAULT);
    WaitForSingleObject(measuring, INFINITE);
    Check(exitCode == 0, "the application ends with exit code 0");
    return CheckResult();
}
