// Finding the running copy, and bringing it forward. On Windows a lookup is no claim: two copies that start at the same
// moment both find no window and both make one. So a lookup by class and title first claims that
// identity for this process with a named mutex, which exactly one process can create; a copy that
// finds the identity claimed waits for the claimer's window and finds that. The answer is then
// FindWindow's: a window of the identity counts whether or not its process claimed.
//
// The claim lives here, in the backend, rather than in the process entry: this is where the
// application asks "is a copy running?", with the identity in hand, so the application needs no
// call of its own for it and the entry needs to know nothing of the main window.
#include "platform/win32/win32.h"

namespace {

// A claimer that holds on without a window for this long is taken as stuck: the waiting copy
// gives up and answers as FindWindow does. Generous, because ten copies starting together under an
// emulated Wine take seconds to get their first window up.
constexpr ULONGLONG CLAIM_WAIT_MS = 30000;
constexpr DWORD CLAIM_POLL_MS = 20;

struct Claim {
    std::uint64_t identity;
    HANDLE mutex;
};

// The identities this process holds; the mutexes stay owned until the process ends, which
// releases them. The application claims one.
struct Claims {
    static constexpr int MAX = 4;
    Claim held[MAX];
    int count;
};
Claims g_claims{};

// Window classes and titles match without regard to case, so the identity does too. FNV-1a over
// the upper-cased units of "class", a zero and "title".
std::uint64_t IdentityOf(const wchar_t* className, const wchar_t* title) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    const auto mix = [&hash](const wchar_t* text) {
        for (const wchar_t* unit = text;; ++unit) {
            // CharUpperW upper-cases a single unit passed in the pointer's low word.
            const auto upper = reinterpret_cast<std::uintptr_t>(
                CharUpperW(reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(static_cast<std::uint16_t>(*unit)))));
            hash = (hash ^ (upper & 0xFFFF)) * 0x100000001B3ull;
            if (*unit == L'\0') {
                return;
            }
        }
    };
    mix(className);
    mix(title);
    return hash;
}

bool Held(std::uint64_t identity) {
    for (int index = 0; index < g_claims.count; ++index) {
        if (g_claims.held[index].identity == identity) {
            return true;
        }
    }
    return false;
}

// "Local\tollwick-claim-" and the identity in 16 hex digits: one name per identity and session.
void MutexName(std::uint64_t identity, wchar_t (&name)[40]) {
    const wchar_t prefix[] = L"Local\\tollwick-claim-";
    int length = 0;
    for (const wchar_t* unit = prefix; *unit != L'\0'; ++unit) {
        name[length++] = *unit;
    }
    for (int shift = 60; shift >= 0; shift -= 4) {
        name[length++] = L"0123456789abcdef"[(identity >> shift) & 0xF];
    }
    name[length] = L'\0';
}

// Claims the identity, or waits until its claimer has a window or is gone. Returns the window of
// the claimer when it came up while waiting.
HWND ClaimOrWait(const wchar_t* className, const wchar_t* title) {
    const std::uint64_t identity = IdentityOf(className, title);
    if (Held(identity) || g_claims.count == Claims::MAX) {
        return nullptr;
    }
    wchar_t name[40];
    MutexName(identity, name);
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, name);
    if (mutex == nullptr) {
        // No claim can be made (the name is taken by another kind of object): look without one.
        return nullptr;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        const ULONGLONG deadline = GetTickCount64() + CLAIM_WAIT_MS;
        for (;;) {
            // Owned when the claimer ended without a window, or abandoned by one that crashed.
            const DWORD waited = WaitForSingleObject(mutex, CLAIM_POLL_MS);
            if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
                break;
            }
            if (const HWND window = FindWindowW(className, title); window != nullptr) {
                CloseHandle(mutex);
                return window;
            }
            if (waited != WAIT_TIMEOUT || GetTickCount64() > deadline) {
                CloseHandle(mutex);
                return nullptr;
            }
        }
    }
    g_claims.held[g_claims.count++] = {identity, mutex};
    return nullptr;
}

}  // namespace

OsWindow OsFindWindow(const char16_t* className, const char16_t* title) {
    // A class given as an atom (a number in the pointer) names no identity to claim.
    const bool named = reinterpret_cast<std::uintptr_t>(className) > 0xFFFF && title != nullptr;
    if (named) {
        if (const HWND window = ClaimOrWait(ToWide(className), ToWide(title)); window != nullptr) {
            return ToOsWindow(window);
        }
    }
    return ToOsWindow(FindWindowW(ToWide(className), ToWide(title)));
}

int OsSetForegroundWindow(OsWindow window) {
    // The smartphone reads a set lowest bit as "with its owned windows"; the desktop has no such
    // convention and would take the handle as no window at all.
    const HWND handle = reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(window) & ~std::uintptr_t{1});
    // A phone's window is never minimised; a desktop one that is comes back at its size.
    if (IsIconic(handle)) {
        ShowWindow(handle, SW_RESTORE);
    }
    return SetForegroundWindow(handle);
}
