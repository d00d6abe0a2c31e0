// Ten copies of tollwick.exe started at once leave exactly one window: the copies that find
// another running end by themselves with exit code 0, and the one left closes with exit code 0.
// Usage: crowd TOLLWICK_EXE (a Unix path)
#include <string>

#include "tests/win32/wine_check.h"

namespace {

constexpr int COPIES = 10;

constexpr wchar_t MAIN_CLASS[] = L"tollwick";
constexpr wchar_t MAIN_TITLE[] = L"Tollwick 0.7";

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: crowd TOLLWICK_EXE\n", stderr);
        return 2;
    }
    Expect(CountWindows(MAIN_CLASS) == 0, "no copy runs before the test");
    const std::wstring exe = WindowsPath(argv[1]);
    PROCESS_INFORMATION copies[COPIES]{};
    for (PROCESS_INFORMATION& copy : copies) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring commandLine = L"\"" + exe + L"\"";
        Expect(CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &copy),
               "a copy starts");
    }

    // Settled: every copy has either ended or has its window up.
    const auto running = [&] {
        int count = 0;
        for (const PROCESS_INFORMATION& copy : copies) {
            count += WaitForSingleObject(copy.hProcess, 0) == WAIT_TIMEOUT ? 1 : 0;
        }
        return count;
    };
    const bool settled = WaitFor(
        [&] {
            const int windows = CountWindows(MAIN_CLASS);
            return windows > 0 && running() == windows;
        },
        60000);
    const int windows = CountWindows(MAIN_CLASS);
    std::printf("%d of %d copies kept running, with %d windows\n", running(), COPIES, windows);
    Expect(settled, "the copies settle: each ends or has its window");

    int failures = windows == 1 ? 0 : 1;
    if (failures != 0) {
        std::printf("FAIL: %d windows, not 1\n", windows);
    }
    // Close every window left, so that no copy outlives the test, then read every exit code.
    for (;;) {
        const HWND window = FindWindowW(MAIN_CLASS, MAIN_TITLE);
        if (window == nullptr) {
            break;
        }
        PostMessageW(window, WM_CLOSE, 0, 0);
        WaitFor([&] { return !IsWindow(window); });
    }
    for (const PROCESS_INFORMATION& copy : copies) {
        DWORD exitCode = 1;
        if (WaitForSingleObject(copy.hProcess, 10000 * WaitScale()) != WAIT_OBJECT_0 ||
            !GetExitCodeProcess(copy.hProcess, &exitCode) || exitCode != 0) {
            std::printf("FAIL: a copy ended with exit code %lu, not 0\n", exitCode);
            ++failures;
        }
    }
    std::printf("%s\n", failures == 0 ? "passed" : "failed");
    return failures == 0 ? 0 : 1;
}
