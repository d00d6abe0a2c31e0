// The process entry of Tollwick as a GTK window.
#include <string>

#include "frontends/gtk/front_end.h"
#include "platform/linux/command_line.h"

namespace {

// The closing blank line sets this part off from the settings' help, which main appends directly
// after it.
constexpr std::string_view USAGE = R"(Usage: tollwick-gtk [--help | --version]

Shows how long the battery is likely to last: the charge, how long Tollwick has
been running, and estimates of the standby and talk time left, rewritten once a
minute and whenever you press Refresh. It opens one window on the desktop;
starting it again, or tollwick in a terminal, brings that window forward.

Keys:
  F1 or F5       Refresh, the left soft key: a new report at once
  F2 or F6       the right soft key (it does nothing)
  F10            the main menu, with About Tollwick
  Ctrl+W, Ctrl+Q close the window and quit
  typing, selecting, copying and pasting
                 edit the report's text (the next report replaces it)
  closing the window quits (so do SIGINT, SIGTERM and SIGHUP)

)";

// Appended straight after SettingsHelp(), hence the indented first row without a heading. Status 1
// for a lost X display comes from the _exit in that handler, not through main's return.
constexpr std::string_view SETTINGS_AND_EXIT = R"(  DISPLAY, WAYLAND_DISPLAY   the desktop's display
  One copy runs per user, of tollwick-gtk and tollwick together, kept through the
  runtime folder.

Exit status:
  0  Tollwick was closed, a running copy was brought forward instead, or the
     window could not be made (a message said so)
  1  Tollwick cannot run here (no display, a refused setting or folder), or
     the X display went away; one line on standard error says why
  2  a bad command-line argument

More in tollwick-gtk(1).
)";

}  // namespace

int main(int argc, char** argv) {
    const std::string help =
        std::string(USAGE) + std::string(linux_services::SettingsHelp()) + std::string(SETTINGS_AND_EXIT);
    int exitCode = 0;
    // False ends the run here with the code left in exitCode, before a display is opened or the
    // one-copy claim is taken.
    if (!linux_services::AnswerCommandLine(argc, argv, gtk::PROGRAM, help, &exitCode)) {
        return exitCode;
    }
    // Gives 1 when start-up fails, with the reason already on standard error, and otherwise the
    // value ApplicationMain returned.
    return gtk::RunInWindow();
}
