// The runner over the host backend: virtual time, and the edit control sized in cells.
#include "platform/host/testing.h"
#include "tests/differential/driver.h"

int RunDifferentialScripts(int count, char** paths);

namespace differential {

void StartScript() {
    host::Reset();
    host::UseVirtualClock();
}

OsInstance Instance() { return host::ProgramInstance(); }

void PassTime(std::uint32_t milliseconds) { host::AdvanceClock(milliseconds); }

void PumpPending() { host::PumpPending(); }

OsWindow FocusWindow() { return host::FocusWindow(); }

// The scroll bar takes a column of the window.
void EditWindowSize(int columns, int rows, std::uint32_t style, std::int32_t* width, std::int32_t* height) {
    *width = columns + ((style & WS_VSCROLL) != 0 ? 1 : 0);
    *height = rows;
}

std::string PrepareEdit(OsWindow, int, int) { return ""; }

std::string ViewDifference(OsWindow) { return ""; }

}  // namespace differential

int main(int argc, char** argv) { return RunDifferentialScripts(argc - 1, argv + 1); }
