// The platform seam: every system service that Tollwick's own code calls, declared once.
// estimate/ and shell/ include this header and nothing else of any platform; each folder beside it
// (host/, win32/) implements it, and the build links exactly one.
//
// Services are named after the Windows CE call they stand for, with an `Os` prefix so that none of
// them collides with a <windows.h> macro (SendMessage, CreateWindow, ...). Constants keep the
// platform's own names and values. A backend that includes <windows.h> must include this header first.
//
// Each section of services below names the file that implements it, the same in every backend.
#pragma once

#include <cstddef>
#include <cstdint>

// Opaque handles: only the backend knows what they point at.
struct OsWindowTag;
struct OsInstanceTag;
struct OsBrushTag;
using OsWindow = OsWindowTag*;
using OsInstance = OsInstanceTag*;
using OsBrush = OsBrushTag*;

using OsWParam = std::uintptr_t;
using OsLParam = std::intptr_t;
using OsResult = std::intptr_t;
using OsWndProc = OsResult (*)(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam);

struct OsMsg {
    OsWindow hwnd;
    std::uint32_t message;
    OsWParam wParam;
    OsLParam lParam;
    std::uint32_t time;
};

struct OsRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

struct OsWndClass {
    std::uint32_t style;
    OsWndProc lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    OsInstance hInstance;
    void* hIcon;
    void* hCursor;
    OsBrush hbrBackground;
    const char16_t* lpszMenuName;
    const char16_t* lpszClassName;
};

// The extended power status record. Only ACLineStatus (first byte) and BatteryLifePercent
// (third byte) are relied on; the rest is filled as the platform likes.
struct OsPowerStatus {
    std::uint8_t ACLineStatus;
    std::uint8_t BatteryFlag;
    std::uint8_t BatteryLifePercent;
    std::uint8_t Reserved1;
    std::uint32_t BatteryLifeTime;
    std::uint32_t BatteryFullLifeTime;
};

// The smartphone shell's soft-key bar request.
struct OsMenuBarInfo {
    std::uint32_t cbSize;
    OsWindow hwndParent;
    std::uint32_t dwFlags;
    std::uint32_t nToolBarId;
    OsInstance hInstRes;
    std::int32_t nBmpId;
    std::int32_t cBmpImages;
    OsWindow hwndMB;
    std::uint32_t clrBk;
};

// Window messages.
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_SIZE = 0x0005;
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint32_t WM_SETTEXT = 0x000C;
inline constexpr std::uint32_t WM_GETTEXT = 0x000D;
inline constexpr std::uint32_t WM_GETTEXTLENGTH = 0x000E;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_SHOWWINDOW = 0x0018;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_TIMER = 0x0113;

// The kind of size change WM_SIZE carries in wParam; lParam holds the new client area's width in
// its low word and its height in the high word.
inline constexpr OsWParam SIZE_RESTORED = 0;

// Activation states carried by WM_ACTIVATE.
inline constexpr std::uint32_t WA_INACTIVE = 0;
inline constexpr std::uint32_t WA_ACTIVE = 1;

// Edit control messages and the notifications it sends its parent in WM_COMMAND's high word.
inline constexpr std::uint32_t EM_GETSEL = 0x00B0;
inline constexpr std::uint32_t EM_SETSEL = 0x00B1;
inline constexpr std::uint32_t EM_REPLACESEL = 0x00C2;
inline constexpr std::uint32_t EM_LIMITTEXT = 0x00C5;
inline constexpr std::uint32_t EN_SETFOCUS = 0x0100;
inline constexpr std::uint32_t EN_KILLFOCUS = 0x0200;
inline constexpr std::uint32_t EN_CHANGE = 0x0300;
inline constexpr std::uint32_t EN_UPDATE = 0x0400;
inline constexpr std::uint32_t EN_MAXTEXT = 0x0501;
inline constexpr std::uint32_t EN_VSCROLL = 0x0602;

// Window and class styles.
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000;
inline constexpr std::uint32_t ES_MULTILINE = 0x0004;
inline constexpr std::uint32_t ES_AUTOVSCROLL = 0x0040;
inline constexpr std::uint32_t CS_VREDRAW = 0x0001;
inline constexpr std::uint32_t CS_HREDRAW = 0x0002;
inline constexpr std::int32_t CW_USEDEFAULT = static_cast<std::int32_t>(0x80000000u);

// Show states, stock objects, message-box flags, formatter flags, virtual keys.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWDEFAULT = 10;
inline constexpr int WHITE_BRUSH = 0;
inline constexpr std::uint32_t MB_OK = 0x0000;
inline constexpr std::uint32_t MB_ICONERROR = 0x0010;
inline constexpr int IDOK = 1;
inline constexpr std::uint32_t FORMAT_MESSAGE_FROM_STRING = 0x00000400;
inline constexpr std::uint32_t FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x00002000;
inline constexpr std::uint32_t VK_BACK = 0x08;
inline constexpr std::uint32_t VK_RETURN = 0x0D;
inline constexpr std::uint32_t VK_END = 0x23;
inline constexpr std::uint32_t VK_HOME = 0x24;
inline constexpr std::uint32_t VK_LEFT = 0x25;
inline constexpr std::uint32_t VK_UP = 0x26;
inline constexpr std::uint32_t VK_RIGHT = 0x27;
inline constexpr std::uint32_t VK_DOWN = 0x28;
inline constexpr std::uint32_t VK_DELETE = 0x2E;
inline constexpr std::uint32_t VK_F1 = 0x70;
inline constexpr std::uint32_t VK_F2 = 0x71;
inline constexpr std::uint32_t VK_F5 = 0x74;
inline constexpr std::uint32_t VK_F6 = 0x75;

// Soft-key bar template words (the smartphone shell's and the toolbar's values).
inline constexpr std::uint16_t TBSTATE_ENABLED = 0x04;
inline constexpr std::uint16_t NOMENU = 0xFFFF;

inline constexpr std::uint16_t LowWord(OsWParam value) { return static_cast<std::uint16_t>(value & 0xFFFF); }
inline constexpr std::uint16_t HighWord(OsWParam value) { return static_cast<std::uint16_t>((value >> 16) & 0xFFFF); }
inline constexpr OsWParam MakeWParam(std::uint16_t low, std::uint16_t high) {
    return static_cast<OsWParam>(low) | (static_cast<OsWParam>(high) << 16);
}
inline constexpr OsLParam MakeLParam(std::uint16_t low, std::uint16_t high) {
    return static_cast<OsLParam>(static_cast<std::uint32_t>(MakeWParam(low, high)));
}

// ---- Power status (power.cpp) ----
// Extended, with a refresh of the values when refresh is non-zero.
int OsGetSystemPowerStatusEx(OsPowerStatus* status, int refresh);

// ---- Message formatter (formatter.cpp) ----
// FORMAT_MESSAGE_FROM_STRING only: formats `format` with the signed 32-bit `arguments` (%1 is
// arguments[0]) into `buffer` of `size` units. Returns the units written without the terminating
// zero, or 0 on failure, in which case the buffer's contents are not to be used.
std::uint32_t OsFormatMessage(std::uint32_t flags, const char16_t* format, char16_t* buffer, std::uint32_t size,
                              const std::intptr_t* arguments);

// ---- Window classes (window_class.cpp) ----
std::uint16_t OsRegisterClass(const OsWndClass* windowClass);
OsBrush OsGetStockObject(int object);

// ---- Windows (windows.cpp) ----
OsWindow OsCreateWindowEx(std::uint32_t exStyle, const char16_t* className, const char16_t* title, std::uint32_t style,
                          std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, OsWindow parent,
                          std::uintptr_t menuOrId, OsInstance instance, void* param);
int OsShowWindow(OsWindow window, int showState);
int OsUpdateWindow(OsWindow window);
int OsDestroyWindow(OsWindow window);
int OsGetClientRect(OsWindow window, OsRect* rect);
// Places the window at (x, y) in its parent's client area (on the screen for a top-level window)
// with that size; a window whose size changes gets WM_SIZE. Repainted when `repaint` is non-zero.
int OsMoveWindow(OsWindow window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, int repaint);

// ---- Finding a window and bringing it forward (find_window.cpp) ----
OsWindow OsFindWindow(const char16_t* className, const char16_t* title);
int OsSetForegroundWindow(OsWindow window);

// ---- Keyboard focus (focus.cpp) ----
OsWindow OsSetFocus(OsWindow window);

// ---- Messages to a window, and the default window procedure (default_window_proc.cpp) ----
int OsSetWindowText(OsWindow window, const char16_t* text);
int OsGetWindowTextLength(OsWindow window);
OsResult OsSendMessage(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam);
OsResult OsDefWindowProc(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam);

// ---- Timer (timers.cpp) ----
// WM_TIMER to `window` every `periodMs` until the window is destroyed; no callback.
std::uintptr_t OsSetTimer(OsWindow window, std::uintptr_t id, std::uint32_t periodMs);

// ---- Message queue and loop (message_loop.cpp) ----
int OsPostMessage(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam);
int OsGetMessage(OsMsg* msg);
int OsTranslateMessage(const OsMsg* msg);
OsResult OsDispatchMessage(const OsMsg* msg);
void OsPostQuitMessage(int exitCode);

// ---- String resources (resources.cpp) ----
// A read-only pointer to the zero-terminated string `id` of the instance's string table, or nullptr.
const char16_t* OsLoadString(OsInstance instance, std::uint32_t id);

// ---- Message box (message_box.cpp) ----
int OsMessageBox(OsWindow owner, const char16_t* text, const char16_t* caption, std::uint32_t type);

// ---- Smartphone shell: the soft-key bar (soft_key_bar.cpp) ----
int OsSHCreateMenuBar(OsMenuBarInfo* info);

// ---- Common controls (common_controls.cpp) ----
void OsInitCommonControls();

// Implemented by the application, called by the backend's process entry; its result is the exit code.
int ApplicationMain(OsInstance instance, OsInstance previousInstance, const char16_t* commandLine, int showState);
