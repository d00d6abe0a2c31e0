// Small helpers for the test programs that run under Wine: failing with a message, showing texts
// with their line breaks, waiting for something to happen and making input as the user does.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win32/win32.h"
#include "resources/resources.h"

// Exit codes understood by CTest: 0 passed, 1 failed.
[[noreturn]] inline void Fail(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::fputs("FAIL: ", stdout);
    std::vfprintf(stdout, format, arguments);
    std::fputs("\n", stdout);
    va_end(arguments);
    std::fflush(stdout);
    std::exit(1);
}

inline void Expect(bool condition, const char* what) {
    if (!condition) {
        Fail("%s", what);
    }
}

// Checks that carry on after a failure: each failing one prints its line, and CheckResult() says
// whether all passed and gives the program's exit code.
inline int g_failures = 0;

inline void Check(bool condition, const std::string& what) {
    if (!condition) {
        std::printf("FAIL: %s\n", what.c_str());
        ++g_failures;
    }
}

inline int CheckResult() {
    std::printf("%s\n", g_failures == 0 ? "passed" : "failed");
    return g_failures == 0 ? 0 : 1;
}

// A text as one printable line: CR, LF and backslash escaped, other units above 126 as \uXXXX.
inline std::string Escaped(const std::wstring& text) {
    std::string out;
    for (const wchar_t unit : text) {
        char escape[8];
        if (unit == L'\r') {
            out += "\\r";
        } else if (unit == L'\n') {
            out += "\\n";
        } else if (unit == L'\\') {
            out += "\\\\";
        } else if (unit >= 32 && unit < 127) {
            out += static_cast<char>(unit);
        } else {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit));
            out += escape;
        }
    }
    return out;
}

// Writes to standard output as it stands: no LF is turned into CR LF on the way.
inline void WriteOut(const std::string& text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// A Unix path as Wine's programs see it: drive Z: is the Unix root.
inline std::wstring WindowsPath(const wchar_t* unixPath) {
    std::wstring path = L"Z:";
    for (const wchar_t* c = unixPath; *c != L'\0'; ++c) {
        path += *c == L'/' ? L'\\' : *c;
    }
    return path;
}

// The resources of the program at a Unix path, loaded as data; the check fails when they cannot be.
inline HMODULE ResourcesOf(const wchar_t* unixPath) {
    const std::wstring exe = WindowsPath(unixPath);
    const HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) {
        Fail("cannot read the resources of %s", Escaped(exe).c_str());
    }
    return module;
}

// Handles what other threads send this one's windows while it waits (activation among them).
inline void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Top-level windows of the class, hidden ones too. (Windows calls the counter with its own calling
// convention, which on 32-bit x86 no lambda has.)
struct WindowCount {
    const wchar_t* className;
    int count;
};
inline BOOL CALLBACK CountIfOfClass(HWND window, LPARAM counting) {
    auto* windows = reinterpret_cast<WindowCount*>(counting);
    wchar_t name[64]{};
    GetClassNameW(window, name, 64);
    windows->count += std::wstring(name) == windows->className ? 1 : 0;
    return TRUE;
}
inline int CountWindows(const wchar_t* className) {
    WindowCount windows{className, 0};
    EnumWindows(CountIfOfClass, reinterpret_cast<LPARAM>(&windows));
    return windows.count;
}

// How many times longer each wait may be: TOLLWICK_WAIT_SCALE, which the ARM builds' tests set,
// since their Wine runs emulated. 1 when unset or not a number from 1 to 99.
inline DWORD WaitScale() {
    wchar_t text[4]{};
    const DWORD length = GetEnvironmentVariableW(L"TOLLWICK_WAIT_SCALE", text, 4);
    DWORD scale = 0;
    for (DWORD i = 0; i < length && length < 3; ++i) {
        if (text[i] < L'0' || text[i] > L'9') {
            return 1;
        }
        scale = scale * 10 + static_cast<DWORD>(text[i] - L'0');
    }
    return scale > 0 ? scale : 1;
}

// Polls `ready` every 20 ms until it holds or `limitMs` (times WaitScale()) has passed. The limit
// only bounds a wait for something that must happen; it measures nothing.
template <typename Ready>
bool WaitFor(Ready ready, DWORD limitMs = 10000) {
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG{limitMs} * WaitScale();
    for (;;) {
        PumpMessages();
        if (ready()) {
            return true;
        }
        if (GetTickCount64() > deadline) {
            return false;
        }
        Sleep(20);
    }
}

// Input as the user makes it: through the window system's input queue, to whatever is under the
// pointer or has the focus.
inline void SendInputs(INPUT* inputs, UINT count) {
    Expect(SendInput(count, inputs, sizeof(INPUT)) == count, "SendInput takes the input");
}

// A mouse event at a point of the screen, in the absolute coordinates SendInput takes.
inline INPUT MouseInput(POINT point, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = point.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = point.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    return input;
}
