// The Win32 backend's own pieces, in one process under Wine: the soft-key bar stand-in (menu
// items, their places on the bar, clicks on them, F1, F2, F5 and F6), the focus kept on the view on
// activation, the program's icons on a class that names none, and the formatter's refusal of what
// it does not support.
// Usage: backend_test TOLLWICK_EXE (a Unix path: its resources are the real template and labels).
#include <cstring>
#include <string>

#include "tests/win32/wine_check.h"

namespace {

// A main window with a child that takes the focus, as the application's is.
std::uint16_t g_lastCommand = 0;
int g_commands = 0;
OsLParam g_lastMouseMove = -1;

OsResult TestWindowProc(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    if (message == WM_COMMAND) {
        g_lastCommand = LowWord(wParam);
        ++g_commands;
        return 1;
    }
    if (message == WM_MOUSEMOVE) {
        g_lastMouseMove = lParam;
    }
    return OsDefWindowProc(window, message, wParam, lParam);
}

std::wstring MenuText(HMENU menu, UINT position) {
    wchar_t text[32]{};
    GetMenuStringW(menu, position, text, 32, MF_BYPOSITION);
    return text;
}

void PressKey(HWND focus, WPARAM key, LPARAM lParam) {
    const OsMsg msg{ToOsWindow(focus), WM_KEYDOWN, key, lParam, 0};
    OsTranslateMessage(&msg);
}

// Clicks a point of the screen as the user does and handles what comes of it. The pointer then moves
// into the client area: once that move has arrived, the click and all it posted have been handled.
bool Click(HWND window, POINT point) {
    INPUT click[3] = {MouseInput(point, MOUSEEVENTF_MOVE), MouseInput(point, MOUSEEVENTF_LEFTDOWN),
                      MouseInput(point, MOUSEEVENTF_LEFTUP)};
    SendInputs(click, 3);
    POINT inside{300, 200};
    const OsLParam moved = MAKELPARAM(inside.x, inside.y);
    ClientToScreen(window, &inside);
    INPUT move = MouseInput(inside, MOUSEEVENTF_MOVE);
    SendInputs(&move, 1);
    return WaitFor([&] { return g_lastMouseMove == moved; });
}

// A rectangle's extent across the screen.
std::string Span(const RECT& rect) { return "x " + std::to_string(rect.left) + " to " + std::to_string(rect.right); }

// Each item's place on the bar, and a click on its centre chooses it, once.
void SoftKeyClicks(HWND window, HMENU menu) {
    MENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    RECT items[2]{};
    const bool placed = GetMenuBarInfo(window, OBJID_MENU, 0, &bar) && GetMenuItemRect(window, menu, 0, &items[0]) &&
                        GetMenuItemRect(window, menu, 1, &items[1]);
    Check(placed, "bar: the bar's and the items' rectangles");
    if (!placed) {
        return;
    }
    const std::string places = ": bar " + Span(bar.rcBar) + ", items " + Span(items[0]) + " and " + Span(items[1]);
    Check(items[0].left == bar.rcBar.left && items[0].right <= items[1].left,
          "bar: \"Refresh\" at the bar's left end" + places);
    Check(items[1].right == bar.rcBar.right, "bar: the right key at the bar's right end" + places);
    SetForegroundWindow(window);
    const std::uint16_t commands[] = {CMD_REFRESH, CMD_SPARE_KEY};
    for (int index = 0; index < 2; ++index) {
        g_commands = 0;
        g_lastCommand = 0;
        g_lastMouseMove = -1;
        const RECT& item = items[index];
        const bool handled = Click(window, {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
        Check(handled, "click: item " + std::to_string(index) + " is handled");
        Check(g_commands == 1 && g_lastCommand == commands[index],
              "click: item " + std::to_string(index) + " sends one WM_COMMAND with its command, got " +
                  std::to_string(g_commands) + ", the last " + std::to_string(g_lastCommand));
    }
}

void SoftKeyBarCases(OsInstance resources) {
    OsWndClass windowClass{};
    windowClass.lpfnWndProc = TestWindowProc;
    windowClass.hInstance = ToOsInstance(GetModuleHandleW(nullptr));
    windowClass.lpszClassName = u"backend test";
    Check(OsRegisterClass(&windowClass) != 0, "a class registers through the trampoline");
    const OsWindow window =
        OsCreateWindowEx(0, u"backend test", u"backend test", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, nullptr, 0, windowClass.hInstance, nullptr);
    Check(window != nullptr, "a window of the class is made");

    OsMenuBarInfo info{};
    info.cbSize = sizeof info;
    info.hwndParent = window;
    info.nToolBarId = RES_SOFTKEY_BAR;
    info.hInstRes = windowClass.hInstance;  // this program has no template
    Check(OsSHCreateMenuBar(&info) == 0 && GetMenu(ToHwnd(window)) == nullptr, "bar: no template, no bar");
    info.hInstRes = resources;
    // The record is 36 bytes on 32-bit and ARM targets and 56 on x86-64; either other size is a
    // request made for another target.
    for (const std::uint32_t size : {0u, 36u, 56u}) {
        if (size != sizeof info) {
            info.cbSize = size;
            Check(OsSHCreateMenuBar(&info) == 0, "bar: a request of another size is refused");
        }
    }
    info.cbSize = sizeof info;
    info.hwndParent = nullptr;
    Check(OsSHCreateMenuBar(&info) == 0, "bar: no window, no bar");
    info.hwndParent = window;
    Check(OsSHCreateMenuBar(&info) != 0, "bar: made from tollwick.exe's template");

    const HMENU menu = GetMenu(ToHwnd(window));
    Check(menu != nullptr && GetMenuItemCount(menu) == 2, "bar: two items");
    Check(GetMenuItemID(menu, 0) == CMD_REFRESH && GetMenuItemID(menu, 1) == CMD_SPARE_KEY, "bar: items' commands");
    Check(MenuText(menu, 0) == L"Refresh" && MenuText(menu, 1) == L" ", "bar: items' labels");
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE | MIIM_STATE;
    GetMenuItemInfoW(menu, 1, TRUE, &item);
    Check((item.fType & MFT_RIGHTJUSTIFY) != 0 && (item.fState & MFS_GRAYED) == 0,
          "bar: the right key at the right end, enabled");
    SoftKeyClicks(ToHwnd(window), menu);

    const OsWindow view = OsCreateWindowEx(0, u"edit", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, window, 101,
                                           windowClass.hInstance, nullptr);
    struct Key {
        const char* name;
        WPARAM key;
        LPARAM lParam;
        int commands;
        std::uint16_t command;
    };
    const Key keys[] = {
        {"F1", VK_F1, 1, 1, CMD_REFRESH},
        {"F2", VK_F2, 1, 1, CMD_SPARE_KEY},
        {"F5", VK_F5, 1, 1, CMD_REFRESH},
        {"F6", VK_F6, 1, 1, CMD_SPARE_KEY},
        {"F1 held down (a repeat)", VK_F1, 1 | (LPARAM{1} << 30), 0, 0},
        {"F3", VK_F3, 1, 0, 0},
    };
    for (const Key& key : keys) {
        g_commands = 0;
        g_lastCommand = 0;
        PressKey(ToHwnd(view), key.key, key.lParam);
        Check(g_commands == key.commands && g_lastCommand == key.command, std::string("keys: ") + key.name);
    }

    OsSetFocus(view);
    OsDefWindowProc(window, WM_ACTIVATE, WA_ACTIVE, 0);
    Check(GetFocus() == ToHwnd(view), "activation leaves the focus on the view");
    OsDestroyWindow(window);
}

// The pixels of an icon's colour image, and its size.
struct IconPixels {
    LONG width;
    LONG height;
    std::string bits;
};

IconPixels PixelsOf(HICON icon) {
    ICONINFO info{};
    BITMAP colour{};
    if (icon == nullptr || !GetIconInfo(icon, &info) || !GetObjectW(info.hbmColor, sizeof colour, &colour)) {
        return {};
    }
    IconPixels pixels{colour.bmWidth, colour.bmHeight, std::string(colour.bmWidthBytes * colour.bmHeight, '\0')};
    GetBitmapBits(info.hbmColor, static_cast<LONG>(pixels.bits.size()), pixels.bits.data());
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return pixels;
}

// A class that names no icon gets the program's groups at the system's sizes, and a top-level
// window of it answers WM_GETICON with them.
void IconCases(OsInstance resources) {
    OsWndClass windowClass{};
    windowClass.lpfnWndProc = TestWindowProc;
    windowClass.hInstance = resources;
    windowClass.lpszClassName = u"backend icons";
    Check(OsRegisterClass(&windowClass) != 0, "icons: a class of tollwick.exe's instance registers");
    const OsWindow window =
        OsCreateWindowEx(0, u"backend icons", u"backend icons", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, nullptr, 0, resources, nullptr);
    struct Icon {
        const char* name;
        int classIndex;
        WPARAM kind;
        int group;
        int metric;
    };
    for (const Icon& icon : {Icon{"big", GCLP_HICON, ICON_BIG, ICON_GROUP_MAIN, SM_CXICON},
                             Icon{"small", GCLP_HICONSM, ICON_SMALL, ICON_GROUP_SMALL, SM_CXSMICON}}) {
        const auto ofClass = reinterpret_cast<HICON>(GetClassLongPtrW(ToHwnd(window), icon.classIndex));
        const int size = GetSystemMetrics(icon.metric);
        const IconPixels pixels = PixelsOf(ofClass);
        const IconPixels own = PixelsOf(static_cast<HICON>(
            LoadImageW(ToHinstance(resources), MAKEINTRESOURCEW(icon.group), IMAGE_ICON, size, size, 0)));
        const std::string name = std::string("icons: the ") + icon.name + " icon";
        Check(ofClass != nullptr && pixels.width == size && pixels.height == size,
              name + " of the class, " + std::to_string(size) + " pixels square, got " + std::to_string(pixels.width) +
                  " x " + std::to_string(pixels.height));
        Check(!own.bits.empty() && pixels.bits == own.bits, name + " drawn from group " + std::to_string(icon.group));
        Check(SendMessageW(ToHwnd(window), WM_GETICON, icon.kind, 0) == reinterpret_cast<LRESULT>(ofClass),
              name + " as the window's own (WM_GETICON)");
    }
    OsDestroyWindow(window);
}

void FormatterCases() {
    char16_t buffer[16];
    const std::intptr_t arguments[] = {-5};
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"from a string", FORMAT_MESSAGE_FROM_STRING, 2},
        {"with the argument array flag", FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, 2},
        {"from the system", 0x00001000, 0},
        {"allocating its buffer", FORMAT_MESSAGE_FROM_STRING | 0x00000100, 0},
        {"not from a string", 0, 0},
    };
    for (const Case& c : cases) {
        Check(OsFormatMessage(c.flags, u"%1!d!", buffer, 16, arguments) == c.expected,
              std::string("formatter: ") + c.name);
    }
    Check(OsFormatMessage(FORMAT_MESSAGE_FROM_STRING, u"%1!d!", nullptr, 16, arguments) == 0 &&
              OsFormatMessage(FORMAT_MESSAGE_FROM_STRING, u"%1!d!", buffer, 0, arguments) == 0,
          "formatter: no buffer");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: backend_test TOLLWICK_EXE\n", stderr);
        return 2;
    }
    const HMODULE resources = ResourcesOf(argv[1]);
    SoftKeyBarCases(ToOsInstance(resources));
    IconCases(ToOsInstance(resources));
    FormatterCases();
    return CheckResult();
}
