// The note beside the report: a status bar along the foot of each top-level window, where a
// Windows program says what is not its content. It shows the note of the latest power reading (no
// battery, a charge that cannot be read, or the system's own time left), so it follows every
// report and every minute without touching the report view or the window's title, by which a
// second copy finds the window. Its height comes off the client area that the application sizes
// its view to.
#include "platform/power_note.h"
#include "platform/win32/win32.h"
// After <windows.h>, which it needs.
#include <commctrl.h>

namespace {

struct NoteBar {
    HWND owner;
    HWND bar;
};

// One bar per top-level window; a program of this size has one. A bar goes with its window.
constexpr int MAX_NOTE_BARS = 4;
NoteBar g_noteBars[MAX_NOTE_BARS]{};

HWND BarOf(HWND owner) {
    for (const NoteBar& entry : g_noteBars) {
        if (entry.owner == owner && owner != nullptr && IsWindow(entry.bar)) {
            return entry.bar;
        }
    }
    return nullptr;
}

NoteBar* FreeEntry() {
    for (NoteBar& entry : g_noteBars) {
        if (entry.owner == nullptr || !IsWindow(entry.bar)) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

void AddNoteBar(HWND owner) {
    NoteBar* entry = FreeEntry();
    if (entry == nullptr || BarOf(owner) != nullptr) {
        return;
    }
    // Without the common controls (a program that never asked for them) there is no bar, and the
    // client area stays whole. It is empty until the next reading, which the application makes as
    // soon as its window is up.
    const HWND bar = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                                     owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (bar != nullptr) {
        SetMessageFontForWindowDpi(bar);
        *entry = {owner, bar};
    }
}

LONG NoteBarHeight(HWND owner) {
    RECT rect{};
    const HWND bar = BarOf(owner);
    return bar != nullptr && GetWindowRect(bar, &rect) ? rect.bottom - rect.top : 0;
}

void PlaceNoteBar(HWND owner) {
    if (const HWND bar = BarOf(owner); bar != nullptr) {
        // A status bar places itself along its parent's foot when told the parent's size changed.
        SendMessageW(bar, WM_SIZE, 0, 0);
    }
}

void ShowPowerNote(const OsPowerStatus& status) {
    // Windows tells the time left on the battery, but no time to a full charge.
    const PowerNote note = MakePowerNote(status, POWER_TIME_UNKNOWN);
    for (const NoteBar& entry : g_noteBars) {
        if (entry.owner != nullptr && IsWindow(entry.bar)) {
            SetWindowTextW(entry.bar, ToWide(note.text));
        }
    }
}
