// The process entry of a build without a C runtime: what the runtime's start-up would hand
// wWinMain, got from the system, and its result as the exit code. The application reads neither
// the command line nor the previous instance; there are no static constructors to run.
#include "platform/win32/win32.h"

extern "C" void ProcessEntry() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    const int showState = (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
    wchar_t noArguments[] = L"";
    ExitProcess(static_cast<UINT>(wWinMain(GetModuleHandleW(nullptr), nullptr, noArguments, showState)));
}
