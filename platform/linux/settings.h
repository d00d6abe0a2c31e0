// The settings both Linux programs take from their environment, read in one place and once: the
// environment does not change under a running program.
#pragma once

#include <string>

#include "platform/host/host.h"
#include "platform/linux/runtime_dir.h"

namespace linux_services {

struct Settings {
    host::Millis minuteMs;       // TOLLWICK_MINUTE_MS
    std::string powerSupplyDir;  // TOLLWICK_POWER_SUPPLY_DIR; empty: the window system's default
    RuntimeDirChoice runtimeDir;
};

// Every setting, or false with one line saying which is wrong and why.
bool ReadSettings(Settings* settings, std::string* error);

// TOLLWICK_MINUTE_MS: unset or empty is a real minute; otherwise whole milliseconds from 1 to
// LONGEST_MINUTE_MS. False, with the reason, for anything else.
bool ParseMinuteLength(const char* text, host::Millis* minuteMs, std::string* error);

// The folder named by TOLLWICK_RUNTIME_DIR, else XDG_RUNTIME_DIR, else "tollwick" in the user's
// state folder (XDG_STATE_HOME, else ~/.local/state): a place under the user's home, which no
// other user can take first, unlike a name in a shared temporary folder. Only that default is made
// with its missing parents: a folder the user named is made only when the folder above it is there.
RuntimeDirChoice ChooseRuntimeDir();

}  // namespace linux_services
