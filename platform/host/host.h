// The host window system's own controls, beyond the services of platform/platform.h: what a
// front end uses to drive it, feed it input and look at what it shows. What only tests use is in
// testing.h.
// Units are character cells: a window's rectangle is in columns and rows of the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/cell_width.h"
#include "platform/platform.h"
#include "platform/power_note.h"

namespace host {

using Millis = std::int64_t;
inline constexpr Millis NO_DEADLINE = -1;

// ---- Clock (clock.cpp) ----
// Milliseconds on the window system's clock: the monotonic clock, or a virtual one that only
// moves when it is advanced (by a front end's minute clock, a test or the idle wait).
Millis Now();
void UseVirtualClock(Millis start = 0);
bool IsVirtualClock();
void AdvanceClock(Millis by);  // virtual clock only
// Milliseconds on the monotonic clock, whichever clock the window system follows: for waits on
// real descriptors.
Millis MonotonicMillis();

// ---- Waiting (message_loop.cpp) ----
// OsGetMessage calls the idle wait when no posted message is waiting and no timer is due, with the
// clock time at which the next timer falls due (NO_DEADLINE when none runs). The wait returns once
// it has delivered input (posted messages, pressed keys) or once the deadline has come; it may
// also return early for no reason. The default wait, for the virtual clock, advances the clock to
// the deadline; with no deadline it posts WM_QUIT with code 0 so that a loop with nothing left to
// do ends instead of hanging a test.
using IdleWait = std::function<void(Millis deadline)>;
void SetIdleWait(IdleWait wait);
// The queue holds at most this many posted messages, as the platform caps a thread's queue:
// OsPostMessage fails while it is full. The quit message is not counted.
inline constexpr std::size_t POSTED_MESSAGE_LIMIT = 10000;
// How many more messages the queue takes now.
std::size_t PostedMessageRoom();

// ---- Text (window_class.cpp) ----
// Class names and titles compare as the platform compares them: whole strings, ignoring the case
// of ASCII and Latin-1 letters. FoldCase is the letter that comparison sees, for anything that
// must match exactly as a window search does.
char16_t FoldCase(char16_t unit);
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b);

// ---- System classes (window_class.cpp, window_properties.cpp) ----
// A front end that shows a system class ("edit") with a widget of its own gives the class's
// procedure here; windows of the class made afterwards use it. nullptr brings back the host's own
// procedure. False for a name that is no system class.
bool RealiseSystemClass(std::u16string_view name, OsWndProc procedure);
// The one object of per-window data such a procedure keeps: the window owns it, and `free` frees
// it when the window goes (or at Reset), without the procedure being asked. For a handle that
// names no window the object is freed at once. It is kept apart from the host's own data for the
// window, so that a procedure may hand its messages on to the host's control (edit_control.h).
void SetWindowData(OsWindow window, void* data, void (*free)(void* data));
void* WindowData(OsWindow window);

// ---- Screen and windows (windows.cpp, window_properties.cpp, focus.cpp) ----
// The screen a top-level window made with CW_USEDEFAULT fills. Its first row is the caption and
// its last row the soft-key bar, so the main window's client area is columns x (rows - 2).
void SetScreenSize(int columns, int rows);
// How many cells each character takes on the screen (1 or 2); host::OneCell until the front end
// sets its rule. nullptr goes back to one cell each.
void SetCellWidth(CellWidth rule);
CellWidth CellWidthRule();
inline int CellsOf(char32_t character) { return CellWidthRule()(character); }

struct WindowInfo {
    OsWindow handle;
    OsWindow parent;
    std::u16string className;
    std::u16string title;
    std::uint32_t style;
    std::uintptr_t id;
    OsRect rect;  // in the parent's client coordinates (screen coordinates for a top-level window)
    bool visible;
};
std::vector<WindowInfo> Windows();  // every live window, in creation order
bool IsWindow(OsWindow window);
// Fills *info in place: a WindowInfo kept from one call to the next is refilled without allocating.
bool GetWindowInfo(OsWindow window, WindowInfo* info);
// The window's text, asked of the window itself, into *text's own storage.
void GetWindowText(OsWindow window, std::u16string* text);
// The live window created next after `window` (after none: the first); nullptr after the last.
OsWindow NextWindow(OsWindow window);
OsWindow FocusWindow();
OsWindow ActiveWindow();

// WM_COMMAND with MAKEWPARAM(control id, code) and the control's handle, sent to its parent
// inside the call, as a control notifies its parent; nothing for a window that is no child.
void NotifyParent(OsWindow control, std::uint16_t code);

// Activation as the user or another copy of the program asks for it: the window's top-level window
// becomes active, gets WM_ACTIVATE (WA_ACTIVE) and a repaint.
void ActivateWindow(OsWindow window);

// Set whenever something on screen may have changed (text, caret, focus, windows shown or
// destroyed, activation); the front end repaints and clears it.
bool TakeRepaintRequest();
void RequestRepaint();

// ---- Keyboard (keyboard.cpp) ----
// A key press as the user makes it: WM_KEYDOWN with the virtual key to the focus window; after
// translation, printable keys and Backspace and Return also give WM_CHAR. Both are posted, so they
// are handled by the loop like any other input.
void PostKeyInput(std::uint32_t virtualKey);
// A typed character: WM_CHAR alone, posted to the focus window, so that any character can be
// typed and translation never doubles it.
void PostCharInput(char16_t character);

// ---- Soft-key bar (soft_key_bar.cpp) ----
struct SoftKey {
    std::uint16_t command;
    std::u16string label;
};
// The keys of the bar that OsSHCreateMenuBar made for `owner`, left key first; empty when none.
std::vector<SoftKey> SoftKeys(OsWindow owner);
// Key `index` of that bar, as the bar keeps it; nullptr when there is no such key.
const SoftKey* SoftKeyAt(OsWindow owner, std::size_t index);
// Presses soft key `index` (0 left, 1 right) of the active window's bar: WM_COMMAND with the key's
// command, posted to the bar's owner. F1 and F2 given to PostKeyInput press them too. False when there
// is no such key.
bool PressSoftKey(int index);

// ---- Message box (message_box.cpp) ----
// OsMessageBox is modal: it shows the box through the presenter and returns what the presenter
// returns; with none set (as in a test) the answer is IDOK at once.
struct MessageBoxRecord {
    OsWindow owner;
    std::u16string text;
    std::u16string caption;
    std::uint32_t type;
};
using MessageBoxPresenter = std::function<int(const MessageBoxRecord& box)>;
void SetMessageBoxPresenter(MessageBoxPresenter presenter);
// A presenter's nested message loop while its box is up: delivers posted messages and timer ticks,
// as the platform's box does, until `answered()` holds. Whatever answers the box (a key, a button,
// a signal) calls WakeModalLoop afterwards, so that the loop's wait ends and it looks again. A quit
// message ends the loop early and stays posted for the outer loop.
void RunModalLoop(const std::function<bool()>& answered);
void WakeModalLoop();

// ---- Resources (resources.cpp) ----
// The instance handle of this program: its string table and raw data are Tollwick's resources.
OsInstance ProgramInstance();
// The bytes of raw-data resource `id` of the instance; empty when there is none.
std::basic_string_view<std::uint8_t> LoadRawData(OsInstance instance, std::uint32_t id);

// ---- Other programs (find_window.cpp, windows.cpp) ----
// Windows of other processes: OsFindWindow asks the finder when no window of this process
// matches, and OsSetForegroundWindow on a handle it returned asks it to activate that window.
struct RemoteWindows {
    std::function<OsWindow(std::u16string_view className, std::u16string_view title)> find;
    std::function<bool(OsWindow window)> activate;
};
void SetRemoteWindows(RemoteWindows remote);
// Called when a top-level window is created and destroyed, so that the front end can make it
// findable by other processes.
struct TopLevelObserver {
    std::function<void(OsWindow window, std::u16string_view className, std::u16string_view title)> created;
    std::function<void(OsWindow window)> destroyed;
};
void SetTopLevelObserver(TopLevelObserver observer);

// ---- Power status (power.cpp) ----
// The power-supply folder read on every request: /sys/class/power_supply, unless the front end
// (from its settings) or a test names another; an empty name goes back to that default.
void SetPowerSupplyDir(std::string dir);
std::string PowerSupplyDir();
// The status that the last OsGetSystemPowerStatusEx gave, without reading again; false before any.
bool LastPowerStatus(OsPowerStatus* status);
// The note the front ends show by the title on the last power reading (of the last report
// attempt), MakePowerNote's: NO_BATTERY_NOTE or CHARGE_UNKNOWN_NOTE when it told no charge, else
// the system's own time left on battery or to full while charging, where the power supply gives
// a rate ("system: 3h:55m left"); empty when it gives none, or before any reading. Reads nothing
// itself; the text it views is rewritten by the next reading, so a front end keeps a copy of what
// it shows to compare with.
std::u16string_view LastPowerNote();

}  // namespace host
