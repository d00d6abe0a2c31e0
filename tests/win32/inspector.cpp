// Drives a running tollwick.exe from outside, as a user and a second copy would, under the same
// Wine: finds its window, reads the view's text, presses keys and menu items, starts a second copy
// and closes the window. One scenario per run:
//   inspector report                  the first report, exact, and the focus on the view; prints the
//                                     window's place and the program that made it
//   inspector soft-keys TREE          typing, F1 and F2 (TREE: the power-supply tree Wine reads)
//   inspector menu-keys TREE          the two menu items, and a press on the bar beside them
//   inspector second-start EXE        a second copy exits with 0 and restores the first, minimised,
//                                     and brings it to the front
//   inspector desktop                 the window's frame and size, and the view and the note
//                                     bar as it is resized and maximised
//   inspector note TREE               the note bar's power note, after each report and minute
//   inspector running                 waits until the window and its view are there
//   inspector gone                    waits until no window of the class is left
//   inspector close                   WM_CLOSE ends the process with exit code 0
// TREE and EXE are Unix paths.
#include <cstring>
#include <string>
#include <tuple>

#include "tests/win32/first_report.h"
#include "tests/win32/wine_check.h"

namespace {

struct App {
    HWND window;
    HWND view;
    DWORD thread;
    DWORD process;
};

std::wstring ClassOf(HWND window) {
    wchar_t name[64]{};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring TitleOf(HWND window) {
    wchar_t title[64]{};
    GetWindowTextW(window, title, 64);
    return title;
}

App FindApp() {
    HWND window = nullptr;
    HWND view = nullptr;
    // The window exists from the start of its creation; the view comes while it is created.
    const bool found = WaitFor([&] {
        window = FindWindowW(MAIN_CLASS, MAIN_TITLE);
        view = window != nullptr ? GetDlgItem(window, VIEW_ID) : nullptr;
        return view != nullptr;
    });
    if (!found) {
        Fail(window == nullptr ? "no window of class \"tollwick\" titled \"Tollwick 0.7\"" : "no child 101");
    }
    // FindWindow ignores case; the window's identity is exact.
    Expect(ClassOf(window) == MAIN_CLASS && TitleOf(window) == MAIN_TITLE, "class and title are exact");
    Expect(_wcsicmp(ClassOf(view).c_str(), L"edit") == 0, "the view, child 101, is an edit control");
    App app{window, view, 0, 0};
    app.thread = GetWindowThreadProcessId(window, &app.process);
    return app;
}

std::wstring ViewText(const App& app) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(app.view, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) {
        Fail("the view does not answer WM_GETTEXTLENGTH");
    }
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(app.view, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             5000, &copied)) {
        Fail("the view does not answer WM_GETTEXT");
    }
    text.resize(copied);
    return text;
}

void ExpectText(const App& app, const std::wstring& expected, const char* what) {
    std::wstring actual;
    if (!WaitFor([&] { return (actual = ViewText(app)) == expected; })) {
        Fail("%s\n  expected \"%s\"\n  actual   \"%s\"", what, Escaped(expected).c_str(), Escaped(actual).c_str());
    }
}

void ExpectTextStart(const App& app, const std::wstring& start, const char* what) {
    std::wstring actual;
    if (!WaitFor([&] { return (actual = ViewText(app)).rfind(start, 0) == 0; })) {
        Fail("%s\n  expected a start of \"%s\"\n  actual \"%s\"", what, Escaped(start).c_str(),
             Escaped(actual).c_str());
    }
}

void PressKey(WORD virtualKey) {
    INPUT inputs[2]{};
    inputs[0].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = virtualKey;
    inputs[1] = inputs[0];
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInputs(inputs, 2);
}

void TypeLetter(wchar_t letter) { PressKey(LOBYTE(VkKeyScanW(letter))); }

// The app's GUI thread is tracking a menu of its window: a press on a menu-bar item starts that,
// a press beside the items does not. (Another process cannot ask for the items' places.)
bool InMenuMode(const App& app) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(app.thread, &info) && (info.flags & GUI_INMENUMODE) != 0 &&
           info.hwndMenuOwner == app.window;
}

void PressButton(POINT point) {
    INPUT press[2] = {MouseInput(point, MOUSEEVENTF_MOVE), MouseInput(point, MOUSEEVENTF_LEFTDOWN)};
    SendInputs(press, 2);
}

void ReleaseButton(POINT point) {
    INPUT release = MouseInput(point, MOUSEEVENTF_LEFTUP);
    SendInputs(&release, 1);
}

// Presses the mouse button on a menu item, sees the app go into menu mode (so the press is on an
// item, not beside it), then lets go, which chooses the item and ends menu mode.
void ClickMenuItem(const App& app, POINT point, const char* item) {
    PressButton(point);
    const bool onItem = WaitFor([&] { return InMenuMode(app); });
    ReleaseButton(point);
    if (!onItem) {
        Fail("the press at %ld,%ld is not on %s: the app is not in menu mode with its window as the menu owner",
             point.x, point.y, item);
    }
    Expect(WaitFor([&] { return !InMenuMode(app); }), "letting go ends menu mode");
}

// Presses the mouse button on the bar beside its items and, with the button still down, types a
// letter: it reaches the view only once the press has been handled and no menu loop has taken it.
void PressBesideItems(const App& app, POINT point, wchar_t letter) {
    const std::wstring before = ViewText(app);
    PressButton(point);
    TypeLetter(letter);
    std::wstring text;
    const bool typed = WaitFor([&] { return (text = ViewText(app)) == before + letter; });
    const bool inMenuMode = InMenuMode(app);
    ReleaseButton(point);
    Expect(!inMenuMode, "a press beside the items is not in menu mode");
    if (!typed) {
        Fail(
            "with the button down beside the items, a typed key reaches the view and nothing else changes\n"
            "  expected \"%s\"\n  actual   \"%s\"",
            Escaped(before + letter).c_str(), Escaped(text).c_str());
    }
}

// The soft keys are the window's menu bar, just above the client area: "Refresh" at its left end,
// the right key at its right end and nothing in its middle, whatever font draws the labels.
enum class BarPlace { LEFT_END, MIDDLE, RIGHT_END };

POINT BarPoint(const App& app, BarPlace place) {
    WINDOWINFO info{};
    info.cbSize = sizeof info;
    Expect(GetWindowInfo(app.window, &info) != 0, "GetWindowInfo");
    const RECT& client = info.rcClient;
    const LONG y = client.top - GetSystemMetrics(SM_CYMENU) / 2;
    // Inside an item's padding, which is there even around a label of no width.
    constexpr LONG inset = 3;
    switch (place) {
        case BarPlace::LEFT_END: return {client.left + inset, y};
        case BarPlace::MIDDLE: return {(client.left + client.right) / 2, y};
        case BarPlace::RIGHT_END: return {client.right - 1 - inset, y};
    }
    return {};
}

void BringToFront(const App& app) {
    SetForegroundWindow(app.window);
    Expect(WaitFor([&] { return GetForegroundWindow() == app.window; }), "the window comes to the front");
}

void WriteTreeFile(const std::wstring& path, const std::string& contents) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    const bool ok = file != INVALID_HANDLE_VALUE &&
                    WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr) &&
                    written == contents.size();
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    Expect(ok, "the power-supply tree can be written");
}

// A new reading for Wine: charge_full is 1000000 in the tree, so percent x 10000 is the charge.
void SetReading(const std::wstring& tree, bool charging, int percent) {
    WriteTreeFile(tree + L"\\AC\\online", charging ? "1\n" : "0\n");
    WriteTreeFile(tree + L"\\BAT0\\status", charging ? "Charging\n" : "Discharging\n");
    WriteTreeFile(tree + L"\\BAT0\\charge_now", std::to_string(percent * 10000) + "\n");
}

int Report() {
    const App app = FindApp();
    // The pointer out of the way of the screenshot that follows.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    ExpectText(app, FIRST_REPORT, "the first report");
    GUITHREADINFO threadInfo{};
    threadInfo.cbSize = sizeof threadInfo;
    Expect(GetGUIThreadInfo(app.thread, &threadInfo) && threadInfo.hwndFocus == app.view, "the view has the focus");
    RECT rect{};
    GetWindowRect(app.window, &rect);
    std::printf("window %ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, app.process);
    wchar_t image[MAX_PATH]{};
    DWORD length = MAX_PATH;
    Expect(process != nullptr && QueryFullProcessImageNameW(process, 0, image, &length), "the program's file is known");
    CloseHandle(process);
    std::printf("program %s\n", Escaped(image).c_str());
    return 0;
}

int SoftKeys(const std::wstring& tree) {
    const App app = FindApp();
    ExpectText(app, FIRST_REPORT, "the first report");
    BringToFront(app);
    TypeLetter(L'x');
    ExpectText(app, std::wstring(FIRST_REPORT) + L"x", "a typed key reaches the view");

    SetReading(tree, true, 50);
    PressKey(VK_F1);
    ExpectTextStart(app, L" charging  level : 50%\r\n start level : 80%\r\n time running: 0h:0m\r\n",
                    "F1 makes a new report at once");

    SetReading(tree, false, 40);
    PressKey(VK_F5);
    ExpectTextStart(app, L" battery level : 40%\r\n start level : 80%\r\n", "F5 makes a new report at once");

    // Input is taken in order: once the letter is in, the key before it has been handled.
    for (const auto& [key, letter, name] :
         {std::tuple{VK_F2, L'z', "F2 changes nothing"}, std::tuple{VK_F6, L'w', "F6 changes nothing"}}) {
        SetReading(tree, false, 30);
        const std::wstring before = ViewText(app);
        PressKey(static_cast<WORD>(key));
        TypeLetter(letter);
        ExpectText(app, before + letter, name);
    }
    return 0;
}

int MenuKeys(const std::wstring& tree) {
    const App app = FindApp();
    ExpectText(app, FIRST_REPORT, "the first report");
    BringToFront(app);

    SetReading(tree, false, 40);
    ClickMenuItem(app, BarPoint(app, BarPlace::LEFT_END), "the left item");
    ExpectTextStart(app, L" battery level : 40%\r\n start level : 80%\r\n", "the left item makes a new report at once");

    SetReading(tree, false, 30);
    const std::wstring before = ViewText(app);
    ClickMenuItem(app, BarPoint(app, BarPlace::RIGHT_END), "the right item");
    TypeLetter(L'y');
    ExpectText(app, before + L"y", "the right item changes nothing, not even the focus");

    PressBesideItems(app, BarPoint(app, BarPlace::MIDDLE), L'z');
    return 0;
}

int SecondStart(const std::wstring& exe) {
    const App app = FindApp();
    // Minimised as its button in the caption does, and left so.
    PostMessageW(app.window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Expect(WaitFor([&] { return IsIconic(app.window) != 0; }), "the first copy is minimised");
    // Another window in front, so that the second copy has something to bring the first in front of.
    const HWND other = CreateWindowExW(0, L"STATIC", L"someone else", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                                       100, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    Expect(WaitFor([&] { return GetForegroundWindow() == other; }), "another window comes to the front");

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION second{};
    std::wstring commandLine = L"\"" + exe + L"\"";
    Expect(CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &second),
           "the second copy starts");
    Expect(WaitFor([&] { return WaitForSingleObject(second.hProcess, 0) == WAIT_OBJECT_0; }),
           "the second copy ends by itself");
    DWORD exitCode = 1;
    GetExitCodeProcess(second.hProcess, &exitCode);
    Expect(exitCode == 0, "the second copy exits with code 0");

    const HANDLE first = OpenProcess(SYNCHRONIZE, FALSE, app.process);
    Expect(first != nullptr && WaitForSingleObject(first, 0) == WAIT_TIMEOUT && IsWindow(app.window),
           "the first copy keeps running");
    Expect(WaitFor([&] { return GetForegroundWindow() == app.window; }), "the first copy comes to the front");
    Expect(WaitFor([&] { return IsIconic(app.window) == 0 && IsWindowVisible(app.window) != 0; }),
           "the first copy is no longer minimised");
    Expect(CountWindows(MAIN_CLASS) == 1, "the second copy made no window");
    DestroyWindow(other);
    return 0;
}

HWND NoteBarOf(const App& app) { return FindWindowExW(app.window, nullptr, L"msctls_statusbar32", nullptr); }

RECT ClientOnScreen(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The view fills the client area down to the note bar, which runs along the window's foot.
bool ViewAboveNoteBar(const App& app, std::string* seen) {
    const RECT client = ClientOnScreen(app.window);
    RECT view{};
    RECT bar{};
    GetWindowRect(app.view, &view);
    GetWindowRect(NoteBarOf(app), &bar);
    char text[160];
    std::snprintf(text, sizeof text, "client %ld,%ld-%ld,%ld, view %ld,%ld-%ld,%ld, note bar %ld,%ld-%ld,%ld",
                  client.left, client.top, client.right, client.bottom, view.left, view.top, view.right, view.bottom,
                  bar.left, bar.top, bar.right, bar.bottom);
    *seen = text;
    return bar.bottom > bar.top && view.bottom > view.top && view.left == client.left && view.top == client.top &&
           view.right == client.right && view.bottom == bar.top && bar.left == client.left &&
           bar.right == client.right && bar.bottom == client.bottom;
}

void ExpectLayout(const App& app, const char* when, bool (*holds)(const App&)) {
    std::string seen;
    if (!WaitFor([&] { return holds(app) && ViewAboveNoteBar(app, &seen); })) {
        ViewAboveNoteBar(app, &seen);
        Fail("%s: the view fills the client area above the note bar: %s", when, seen.c_str());
    }
    std::printf("%s: %s\n", when, seen.c_str());
}

int Desktop() {
    const App app = FindApp();
    ExpectText(app, FIRST_REPORT, "the first report");
    const auto style = static_cast<DWORD>(GetWindowLongW(app.window, GWL_STYLE));
    std::printf("style %08lx\n", style);
    Expect((style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW,
           "a desktop's frame: caption, system menu, sizing border, minimise and maximise buttons");

    // Upright, as a phone, and whole inside the work area.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(app.window, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT rect{};
    GetWindowRect(app.window, &rect);
    const RECT& work = monitor.rcWork;
    std::printf("window %ld,%ld %ldx%ld in the work area %ld,%ld %ldx%ld\n", rect.left, rect.top,
                rect.right - rect.left, rect.bottom - rect.top, work.left, work.top, work.right - work.left,
                work.bottom - work.top);
    Expect(rect.left >= work.left && rect.top >= work.top && rect.right <= work.right && rect.bottom <= work.bottom,
           "the window opens inside the work area");
    Expect(rect.bottom - rect.top > rect.right - rect.left && rect.right - rect.left <= (work.right - work.left) / 2,
           "the window opens upright, at most half the work area wide");

    ExpectLayout(app, "opened", [](const App&) { return true; });
    SetWindowPos(app.window, nullptr, 20, 20, 300, 420, SWP_NOZORDER | SWP_NOACTIVATE);
    ExpectLayout(app, "resized to 300 x 420", [](const App& shown) {
        RECT now{};
        GetWindowRect(shown.window, &now);
        return now.right - now.left == 300 && now.bottom - now.top == 420;
    });
    PostMessageW(app.window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ExpectLayout(app, "maximised", [](const App& shown) { return IsZoomed(shown.window) != 0; });
    PostMessageW(app.window, WM_SYSCOMMAND, SC_RESTORE, 0);
    ExpectLayout(app, "restored", [](const App& shown) { return IsZoomed(shown.window) == 0; });
    ExpectText(app, FIRST_REPORT, "the report is as it was");
    return 0;
}

std::wstring NoteText(const App& app) {
    wchar_t text[64]{};
    DWORD_PTR copied = 0;
    const HWND bar = NoteBarOf(app);
    if (bar == nullptr) {
        Fail("the window has no note bar (a status bar)");
    }
    SendMessageTimeoutW(bar, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &copied);
    return text;
}

void ExpectNote(const App& app, const std::wstring& expected, const char* what) {
    std::wstring actual;
    if (!WaitFor([&] { return (actual = NoteText(app)) == expected; })) {
        Fail("%s\n  expected \"%s\"\n  actual   \"%s\"", what, Escaped(expected).c_str(), Escaped(actual).c_str());
    }
}

void RemoveBattery(const std::wstring& tree) {
    const std::wstring battery = tree + L"\\BAT0";
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((battery + L"\\*").c_str(), &found);
    Expect(search != INVALID_HANDLE_VALUE, "the battery's folder can be read");
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            DeleteFileW((battery + L"\\" + found.cFileName).c_str());
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    Expect(RemoveDirectoryW(battery.c_str()) != 0, "the battery is taken out");
}

// window_test.sh gives Wine a battery at 80 percent, 40 of 50 Wh, that draws 10.2 W: 3 h 55 min
// left by the system's count, beside the report's own estimate. (Debian's arm64 Wine 8 gives no
// time left for any battery, whatever its tree tells; there the note stays empty, as it must when
// the system knows no time left.)
int Note(const std::wstring& tree) {
    const App app = FindApp();
    ExpectText(app, FIRST_REPORT, "the first report");
    SYSTEM_POWER_STATUS status{};
    Expect(GetSystemPowerStatus(&status) != 0, "the system's power status");
    if (status.BatteryLifeTime == BATTERY_LIFE_UNKNOWN) {
        std::printf("this Wine gives no time left: the note stays empty\n");
        ExpectNote(app, L"", "no time left from the system, no note");
    } else {
        ExpectNote(app, L"system: 3h:55m left", "the system's own time left, beside the report");
    }
    Expect(WaitFor([&] { return TitleOf(app.window) == MAIN_TITLE; }), "the title stays as it is");

    // No battery: Windows reads a charge of 255, which makes no report; the note says why.
    const std::wstring report = ViewText(app);
    RemoveBattery(tree);
    WriteTreeFile(tree + L"\\AC\\online", "1\n");
    PostMessageW(app.window, WM_TIMER, 1, 0);  // the minute timer's tick
    ExpectNote(app, L"no battery found", "a minute later, no battery");
    BringToFront(app);
    PressKey(VK_F1);
    ExpectNote(app, L"no battery found", "Refresh: still no battery");
    Expect(ViewText(app) == report, "the report view keeps its text");
    Expect(TitleOf(app.window) == MAIN_TITLE, "the title stays as it is");
    return 0;
}

int Close() {
    const App app = FindApp();
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, app.process);
    Expect(process != nullptr, "the process can be watched");
    Expect(PostMessageW(app.window, WM_CLOSE, 0, 0) != 0, "WM_CLOSE is posted");
    Expect(WaitFor([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }), "WM_CLOSE ends the process");
    DWORD exitCode = 1;
    GetExitCodeProcess(process, &exitCode);
    if (exitCode != 0) {
        Fail("the process ended with exit code %lu, not 0", exitCode);
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring scenario = argc > 1 ? argv[1] : L"";
    const std::wstring path = argc > 2 ? WindowsPath(argv[2]) : L"";
    if (scenario == L"report" && argc == 2) {
        return Report();
    }
    if (scenario == L"soft-keys" && argc == 3) {
        return SoftKeys(path);
    }
    if (scenario == L"menu-keys" && argc == 3) {
        return MenuKeys(path);
    }
    if (scenario == L"second-start" && argc == 3) {
        return SecondStart(path);
    }
    if (scenario == L"desktop" && argc == 2) {
        return Desktop();
    }
    if (scenario == L"note" && argc == 3) {
        return Note(path);
    }
    if (scenario == L"running" && argc == 2) {
        FindApp();
        return 0;
    }
    if (scenario == L"gone" && argc == 2) {
        Expect(WaitFor([] { return CountWindows(MAIN_CLASS) == 0; }), "the window is gone");
        return 0;
    }
    if (scenario == L"close" && argc == 2) {
        return Close();
    }
    std::fputs(
        "usage: inspector report | soft-keys TREE | menu-keys TREE | second-start EXE | desktop | note TREE | "
        "close\n",
        stderr);
    return 2;
}
