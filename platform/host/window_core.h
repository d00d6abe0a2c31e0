// Internal to the window system's core: what its pieces (windows, classes, focus, the queue, the
// timers, the soft-key bar, the message box, resources) ask of one another. The edit control and
// other pieces outside the core use window_system.h instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host.h"

namespace host::detail {

// ---- Text (window_classes.cpp) ----
// Class names and titles compare as the platform compares them: whole strings, ignoring the case
// of ASCII and Latin-1 letters.
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b);

// ---- Classes (window_classes.cpp) ----
struct ClassLookup {
    OsWndProc procedure;
    std::u16string name;  // as registered
    bool system;
};
// The class of that name, program classes before system ones; procedure nullptr when none.
ClassLookup FindClass(std::u16string_view name);
void ResetClasses();

// ---- Windows (windows.cpp) ----
// A fresh opaque handle, never handed out before in this process (windows and soft-key bars).
OsWindow NewHandle();
// The window exists (it may be in the middle of being destroyed).
bool IsLive(OsWindow window);
OsWndProc ProcedureOf(OsWindow window);
OsWindow TopLevelOf(OsWindow window);
// `window` is `ancestor` or one of its descendants.
bool IsWithin(OsWindow window, OsWindow ancestor);
bool IsEnabled(OsWindow window);
void SetEnabled(OsWindow window, bool enabled);
// Destroys every window without calling the program's procedures; system controls still get
// WM_DESTROY so that they let go of what they hold.
void ResetWindows();

// ---- Focus and activation (focus.cpp) ----
// Makes `window` (or nothing) the focus: WM_KILLFOCUS to the old focus, WM_SETFOCUS to the new.
void ChangeFocus(OsWindow window);
// A window about to be hidden or destroyed: the focus leaves it for `heir` when it is inside it,
// and the window stops being the active one.
void WindowLeaving(OsWindow window, OsWindow heir);
// A window gone from the table: nothing may still point at it.
void ForgetWindow(OsWindow window);
void ResetFocus();

// ---- Message queue (message_queue.cpp) ----
void DropMessagesFor(OsWindow window);
void ResetQueue();

// ---- Timers (timers.cpp) ----
// When the next timer falls due, NO_DEADLINE when none runs.
Millis NextTimerDeadline();
// Takes the timer tick due at `now` (the earliest one), if any, as a WM_TIMER message.
bool TakeDueTimer(Millis now, OsMsg* msg);
void StopTimers(OsWindow window);
void ResetTimers();

// ---- Other processes' windows (find_window.cpp) ----
void ResetRemoteWindows();

// ---- Soft-key bar (soft_key_bar.cpp) ----
inline constexpr std::size_t MAX_SOFT_KEYS = 2;
// Reads a soft-key bar template: word 0 the menu resource (0: none), word 1 the key count, then
// seven words per key: image, command, state, style, label string, 0, menu (NOMENU). Labels come
// from the instance's string table. False, with `keys` untouched, for a short or malformed
// template, a menu (this system has none) or a label that is not in the table.
bool ParseSoftKeyTemplate(std::basic_string_view<std::uint8_t> bytes, OsInstance instance,
                          std::vector<SoftKey>* keys);
void DropSoftKeyBar(OsWindow owner);
void ResetSoftKeyBars();

// ---- Message box (message_box.cpp) ----
void ResetMessageBoxes();

// ---- Resources (resources.cpp) ----
// The length of string `id` as the table stores it (terminating zero included), 0 when absent.
std::uint32_t StringResourceLength(OsInstance instance, std::uint32_t id);

// ---- Failures (failures.cpp) ----
bool FailureInjected(Failure failure);
void ResetFailures();

}  // namespace host::detail
