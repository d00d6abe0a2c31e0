// Internal to the host backend: the window system's state, in one object, and what its pieces ask
// of one another beyond platform.h and host.h. Each piece keeps its rules in a file named after it;
// the state those rules work on lives here, so that a fresh process is one assignment.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/failures.h"
#include "platform/host/host.h"
#include "platform/host/posted_queue.h"
#include "platform/host/power_supply.h"

namespace host::detail {

// ---- The state ----

// One object of per-window data for the window's class procedure, owned by the window: it goes
// with the window, or with the whole state at Reset, without the procedure being asked.
struct DataDeleter {
    void (*free)(void* data) = nullptr;
    void operator()(void* data) const {
        if (free != nullptr) {
            free(data);
        }
    }
};
using OwnedData = std::unique_ptr<void, DataDeleter>;
template <typename T>
OwnedData Own(T* data) {
    return OwnedData(data, DataDeleter{[](void* owned) { delete static_cast<T*>(owned); }});
}

struct WindowRecord {
    OsWindow parent;
    std::u16string className;  // as registered
    std::u16string title;
    OsWndProc procedure;
    std::uint32_t style;  // WS_VISIBLE follows the window's visibility
    std::uintptr_t id;
    OsRect rect;  // in the parent's client coordinates
    bool enabled;
    bool destroying;
    OwnedData data;                 // the class procedure's own (the host's controls)
    OwnedData realised;             // what a front end's realisation of the class keeps beside it (host.h)
    std::vector<SoftKey> softKeys;  // its soft-key bar's keys, none without a bar (soft_key_bar.cpp)
};

struct WindowClass {
    std::u16string name;
    OsWndProc procedure;
};

struct Timer {
    OsWindow window;
    std::uintptr_t id;
    Millis start;
    Millis period;
    Millis due;
};

// The screen a test gets; the terminal gives the window system its own size.
inline constexpr int PROCESS_SCREEN_COLUMNS = 40;
inline constexpr int PROCESS_SCREEN_ROWS = 20;
inline constexpr std::size_t FAILURE_KINDS = static_cast<std::size_t>(Failure::SoftKeyBar) + 1;

// Everything a process starts without, each part used by the file named beside it.
struct Process {
    // windows.cpp, window_properties.cpp, default_window_proc.cpp: by handle, so in creation order.
    std::map<std::uintptr_t, WindowRecord> windows;
    int columns = PROCESS_SCREEN_COLUMNS;
    int rows = PROCESS_SCREEN_ROWS;
    CellWidth cellWidth = OneCell;
    bool repaint = false;
    TopLevelObserver observer;
    // window_class.cpp: the program's classes, and the system classes a front end realises
    std::vector<WindowClass> programClasses;
    std::vector<WindowClass> realisedClasses;
    // focus.cpp
    OsWindow focus = nullptr;
    OsWindow active = nullptr;
    // message_loop.cpp
    PostedQueue posted;
    bool quitPosted = false;
    int quitCode = 0;
    IdleWait idleWait;  // empty: the default wait
    // timers.cpp, in the order they were set
    std::vector<Timer> timers;
    // clock.cpp
    bool virtualClock = false;
    Millis virtualNow = 0;
    // message_box.cpp
    std::vector<MessageBoxRecord> boxesShown;
    MessageBoxPresenter presenter;  // empty: answer IDOK at once
    // failures.cpp
    std::array<bool, FAILURE_KINDS> injected{};
    // find_window.cpp: the finder, and every handle it returned
    RemoteWindows remote;
    std::vector<OsWindow> remoteHandles;
    // power.cpp: the folder a test named (empty: the setting holds), a fixed status (with its time
    // to full), the last status given and the note on it, and the reader with its descriptors, let
    // go with the rest at Reset
    std::string powerSupplyDir;
    bool powerOverridden = false;
    OsPowerStatus powerOverride{};
    std::uint32_t powerOverrideToFull = BATTERY_LIFE_UNKNOWN;
    bool hasLastPower = false;
    OsPowerStatus lastPower{};
    PowerNote lastPowerNote{};
    PowerSupplyReader powerReader;
    // A front end's own state (the terminal's FrontEnd) is not here: it hooks into this one through
    // the idle wait, the presenter, the finder and the observer above.
};

// Class atoms live where the platform puts them, above the predefined ones.
inline constexpr std::uint16_t FIRST_ATOM = 0xC000;

// Names handed out once in a run, kept across Reset so that a stale handle or atom never names
// something new.
struct Names {
    std::uintptr_t lastHandle = 0;
    std::uint16_t lastAtom = FIRST_ATOM - 1;
};

struct WindowSystem {
    Names names;
    Process process;
};

// The one window system of this process.
Process& State();
Names& RunNames();

// ---- Classes (window_class.cpp) ----
struct ClassLookup {
    OsWndProc procedure;
    std::u16string name;  // as registered
};
// The class of that name, program classes before system ones; procedure nullptr when none.
ClassLookup FindClass(std::u16string_view name);

// ---- Windows (windows.cpp) ----
// A fresh opaque handle, never handed out before in this run (windows and soft-key bars).
OsWindow NewHandle();
// The record of a live window, nullptr for any other handle. Look it up again after calling a
// procedure, which may have destroyed any window.
WindowRecord* Record(OsWindow window);
// Calls the window's procedure; 0 for a handle that names no window.
OsResult CallWindowProcedure(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam);

// ---- What is known of a window (window_properties.cpp) ----
// The window exists (it may be in the middle of being destroyed).
bool IsLive(OsWindow window);
OsWndProc ProcedureOf(OsWindow window);
OsWindow ParentOf(OsWindow window);
OsWindow TopLevelOf(OsWindow window);
// `window` is `ancestor` or one of its descendants.
bool IsWithin(OsWindow window, OsWindow ancestor);
std::uint32_t StyleOf(OsWindow window);
bool IsEnabled(OsWindow window);
void SetEnabled(OsWindow window, bool enabled);
void* WindowData(OsWindow window);
// Replaces (and frees) what the window held; for a handle that names no window the data is freed.
void SetWindowData(OsWindow window, OwnedData data);

// ---- Focus and activation (focus.cpp) ----
// Makes `window` (or nothing) the focus: WM_KILLFOCUS to the old focus, WM_SETFOCUS to the new.
void ChangeFocus(OsWindow window);
// A window about to be hidden or destroyed: the focus leaves it for `heir` when it is inside it,
// and the window stops being the active one.
void WindowLeaving(OsWindow window, OsWindow heir);
// A window gone from the table: nothing may still point at it.
void ForgetWindow(OsWindow window);

// ---- Message queue (message_loop.cpp) ----
// What comes next, in the platform's order: posted messages, then the quit message, then a timer
// tick that is due.
enum class Next { Nothing, Posted, Quit, Timer };
// What comes next; nothing is taken off the queue.
Next PeekNext();
// Takes the next message that is due without waiting, and says what it was.
Next TakeNext(OsMsg* msg);
void DropMessagesFor(OsWindow window);

// ---- Timers (timers.cpp) ----
// When the next timer falls due, NO_DEADLINE when none runs.
Millis NextTimerDeadline();
// Takes the timer tick due at `now` (the earliest one), if any, as a WM_TIMER message.
bool TakeDueTimer(Millis now, OsMsg* msg);
void StopTimers(OsWindow window);

// ---- Soft-key bar (soft_key_bar.cpp) ----
// The keys of a soft-key bar template with their labels from the instance's string table. False,
// with `keys` untouched, for a malformed template or a label that is not in the table.
bool SoftKeysFromTemplate(std::basic_string_view<std::uint8_t> bytes, OsInstance instance, std::vector<SoftKey>* keys);

// ---- Failures (failures.cpp) ----
// The switch of that kind of failure; nullptr for a value outside the enumeration.
bool* FailureSwitch(Failure failure);
bool FailureInjected(Failure failure);

}  // namespace host::detail
