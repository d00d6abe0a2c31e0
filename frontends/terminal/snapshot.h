// What the window system shows now, read through its inspection API into a ScreenModel: the main
// window's title, its report view (an "edit" child) and its soft keys.
#pragma once

#include <string_view>

#include "frontends/terminal/screen_layout.h"
#include "platform/host/host.h"
#include "platform/platform.h"

namespace terminal {

// Takes snapshots into storage it keeps: once that has grown to the windows, taking one allocates
// nothing, which is what a paint on every minute tick needs.
class WindowSnapshot {
public:
    // The model stays the snapshot's: the caller may add to it (the title note, a box) until the
    // next snapshot.
    ScreenModel& Take(OsWindow mainWindow);

private:
    ScreenModel model_;
    std::vector<std::u16string> spareLines_;
    host::WindowInfo main_{};
    host::WindowInfo child_{};
};

// The main window's report view (its visible "edit" child), or nullptr.
OsWindow ReportView(OsWindow mainWindow);

}  // namespace terminal
