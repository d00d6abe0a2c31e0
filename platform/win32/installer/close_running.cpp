// The installer's helper, run before Windows Installer replaces or removes the program: it asks
// each running copy of the installed tollwick.exe to close, as its close button does (WM_CLOSE to
// its main window), and waits for it to end, so that the file is free and no restart is needed.
// A copy is known by its process's program file rather than by its window's title, which names
// its version; a copy run from anywhere else holds no installed file and is left alone.
// Usage, as the installer runs it: close_running "C:\Program Files\Tollwick\tollwick.exe"
#include "platform/win32/win32.h"

namespace {

// How long a copy gets to end once asked. It ends at once; one that does not is left running, and
// the installer replaces the file at the next restart, as it would without this helper.
constexpr DWORD CLOSE_WAIT_MS = 10000;

// The command line's first argument after the program's own name, without its quotes.
const wchar_t* InstalledProgram(wchar_t* commandLine) {
    wchar_t* at = commandLine;
    const bool quoted = *at == L'"';
    at += quoted ? 1 : 0;
    while (*at != L'\0' && *at != (quoted ? L'"' : L' ')) {
        ++at;
    }
    at += *at == L'"' ? 1 : 0;
    while (*at == L' ') {
        ++at;
    }
    if (*at == L'"') {
        ++at;
        for (wchar_t* end = at; *end != L'\0'; ++end) {
            if (*end == L'"') {
                *end = L'\0';
                break;
            }
        }
    }
    return at;
}

// Windows calls it with its own calling convention, which on 32-bit x86 no lambda has.
BOOL CALLBACK CloseIfInstalledCopy(HWND window, LPARAM program) {
    DWORD processId = 0;
    // A main window is a visible top-level window that no other window owns.
    if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr ||
        GetWindowThreadProcessId(window, &processId) == 0) {
        return TRUE;
    }
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, processId);
    if (process == nullptr) {
        return TRUE;
    }
    // Filled by the call (and left unzeroed, since the builds without a C runtime have no memset).
    wchar_t image[MAX_PATH];
    DWORD length = MAX_PATH;
    if (QueryFullProcessImageNameW(process, 0, image, &length) &&
        CompareStringOrdinal(image, -1, reinterpret_cast<const wchar_t*>(program), -1, TRUE) == CSTR_EQUAL &&
        PostMessageW(window, WM_CLOSE, 0, 0)) {
        WaitForSingleObject(process, CLOSE_WAIT_MS);
    }
    CloseHandle(process);
    return TRUE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int /*showState*/) {
    // Read whole from the system: the builds without a C runtime hand wWinMain no arguments.
    const wchar_t* program = InstalledProgram(GetCommandLineW());
    if (*program != L'\0') {
        EnumWindows(CloseIfInstalledCopy, reinterpret_cast<LPARAM>(program));
    }
    return 0;
}
