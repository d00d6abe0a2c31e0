// The host window system's test controls, beyond what a front end uses (host.h): back to a fresh
// process, deliver what is due without waiting, look at what only a test needs to see, and make
// the window system fail or read a fixed power status. Used by the tests, the benchmarks, the
// fuzzers and the differential runners, through tollwick_host_testing; the program never includes
// it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/failures.h"
#include "platform/host/host.h"

namespace host {

// Back to a fresh process: no windows, classes (but the system's "edit"), timers, posted messages,
// focus, message boxes, injected failures or hooks; the real clock. Window procedures are not
// called; what windows own goes with them.
void Reset();

// ---- Waiting ----
// Delivers everything already due (posted messages, then timers that are due) without waiting;
// returns the number of messages dispatched. WM_QUIT stays queued for the loop to see.
int PumpPending();
// Whether a WM_QUIT has been posted, and its code.
bool QuitPosted(int* exitCode = nullptr);

// ---- Screen and windows ----
int ScreenColumns();
int ScreenRows();
// The window's text, asked of the window itself as GetWindowText does.
std::u16string WindowText(OsWindow window);

// ---- Message box ----
// Every box shown since the process started, in the order shown.
std::vector<MessageBoxRecord> MessageBoxesShown();

// ---- Failures ----
void InjectFailure(Failure failure, bool on = true);

// ---- Power status ----
// A fixed power status instead of the folder, for readings the folder cannot give (103 percent,
// say), with the time to full the folder would give beside it; nullptr goes back to the folder.
void SetPowerStatusOverride(const OsPowerStatus* status, std::uint32_t secondsToFull = POWER_TIME_UNKNOWN);

}  // namespace host
