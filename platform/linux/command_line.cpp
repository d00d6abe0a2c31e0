#include "platform/linux/command_line.h"

#include "resources/version.h"

namespace services {
namespace {

constexpr std::string_view HELP = R"(Usage: tollwick [--help | --version]

Shows how long the battery is likely to last: the charge, how long Tollwick has
been running, and estimates of the standby and talk time left, rewritten once a
minute and whenever you press Refresh. It fills the terminal it is started in.

Keys:
  Ctrl-C         quit (so do SIGTERM and closing the terminal); the title line
                 says "Ctrl-C quits"
  F1 or F5       Refresh, the left soft key: a new report at once
  F2 or F6       the right soft key (it does nothing)
  a click        on a soft-key label presses that key
  typing, Backspace, Delete, the arrows, Home, End
                 edit the report's text (the next report replaces it)
  Page Up, Page Down, the mouse wheel, the scroll bar's arrows and track
                 scroll the report
  Ctrl-Z         stop, with the terminal put back; fg brings Tollwick back

Settings (environment):
  TOLLWICK_MINUTE_MS         how long a minute lasts, in milliseconds (1 to
                             3600000; default 60000)
  TOLLWICK_POWER_SUPPLY_DIR  the power-supply folder read for each report
                             (default /sys/class/power_supply)
  TOLLWICK_RUNTIME_DIR       the folder where the running copy is found
                             (default $XDG_RUNTIME_DIR, else tollwick in
                             $XDG_STATE_HOME or ~/.local/state)
  XDG_RUNTIME_DIR            the user's runtime folder
  XDG_STATE_HOME             the user's state folder
  TERM                       the terminal's type

Exit status:
  0  Tollwick was closed, a running copy was brought forward instead, or the
     window could not be made (a message said so)
  1  Tollwick cannot run here (no terminal, a refused setting or folder);
     one line on standard error says why
  2  a bad command-line argument

More in tollwick(1).
)";

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            return {CommandLineAction::ShowHelp, {}};
        }
        if (argument == "--version") {
            return {CommandLineAction::ShowVersion, {}};
        }
        return {CommandLineAction::Refuse, argument};
    }
    return {CommandLineAction::Run, {}};
}

std::string_view VersionText() { return "tollwick " TOLLWICK_VERSION "\n"; }

std::string_view HelpText() { return HELP; }

}  // namespace services
