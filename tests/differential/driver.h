// What the two runners do differently: each backend's way of letting time pass, of handling what
// is queued without waiting, and of sizing an edit control in character cells. Everything else a
// script does goes through platform/platform.h alone.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace differential {

// A fresh start before each script (the host's Reset and virtual clock; nothing under Wine).
void StartScript();
OsInstance Instance();
// Virtual time on the host, real time (a sleep) under Wine.
void PassTime(std::uint32_t milliseconds);
// Translates and dispatches whatever is queued and due, without waiting; the quit message stays.
void PumpPending();
OsWindow FocusWindow();

// The window size, in the backend's units, of an edit control whose text area is `columns` cells
// wide and `rows` lines high.
void EditWindowSize(int columns, int rows, std::uint32_t style, std::int32_t* width, std::int32_t* height);
// Called once the edit control exists: an empty string when its text area is `columns` by
// `rows`, else why not.
std::string PrepareEdit(OsWindow edit, int columns, int rows);
// After each step: an empty string when what the user sees of the edit control is its text (a
// backend that draws the control itself always shows it), else what differs.
std::string ViewDifference(OsWindow edit);

}  // namespace differential
