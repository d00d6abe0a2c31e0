/*
 * Turns the arguments into one action and answers it before the program proper starts.
 * AnswerCommandLine has ParseCommandLine choose the action, then returns true for Run without
 * writing anything; otherwise it writes the help or version text to standard output, or a refusal
 * to standard error, and leaves the exit code with the caller. The terminal help is kept as three
 * pieces, so that the settings in the middle can also be handed out alone.
 */
#include "platform/linux/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/linux/printable.h"
#include "resources/version.h"

namespace linux_services {
namespace {

// HelpText joins the pieces with nothing between them, so the empty line that ends this one is
// what separates the keys from the settings heading.
constexpr std::string_view TERMINAL_HELP = R"(Usage: tollwick [--help | --version]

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

)";

// No empty line at the end: in the terminal help the list of settings goes on with the first row
// of TERMINAL_HELP_END.
constexpr std::string_view SETTINGS_HELP = R"(Settings (environment):
  TOLLWICK_MINUTE_MS         how long a minute lasts, in milliseconds (1 to
                             3600000; default 60000)
  TOLLWICK_POWER_SUPPLY_DIR  the power-supply folder read for each report
                             (default /sys/class/power_supply)
  TOLLWICK_RUNTIME_DIR       the folder where the running copy is found
                             (default $XDG_RUNTIME_DIR, else tollwick in
                             $XDG_STATE_HOME or ~/.local/state)
  XDG_RUNTIME_DIR            the user's runtime folder
  XDG_STATE_HOME             the user's state folder
)";

constexpr std::string_view TERMINAL_HELP_END = R"(  TERM                       the terminal's type

Exit status:
  0  Tollwick was closed, a running copy was brought forward instead, or the
     window could not be made (a message said so)
  1  Tollwick cannot run here (no terminal, a refused setting or folder), or
     this text could not be written; one line on standard error says why
  2  a bad command-line argument

More in tollwick(1).
)";

}  // namespace

// Starts at 1 to pass over the program's name; with no further arguments the result is Run.
// "--help --version" gives ShowHelp, while "--help x" gives Refuse with "x", since the loop goes
// on after a known option.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine parsed{CommandLineAction::Run, {}};
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        CommandLineAction action = CommandLineAction::Refuse;
        if (argument == "--help" || argument == "-h") {
            action = CommandLineAction::ShowHelp;
        } else if (argument == "--version") {
            action = CommandLineAction::ShowVersion;
        }
        if (action == CommandLineAction::Refuse) {
            // badArgument is a view into argv, not a copy, so argv must outlive the result.
            return {action, argument};  // whatever came before it
        }
        if (parsed.action == CommandLineAction::Run) {
            parsed.action = action;  // the first known option is the one answered
        }
    }
    return parsed;
}

// Adjacent string literals are joined at compile time, so TOLLWICK_VERSION must itself be a string
// literal.
std::string VersionText(std::string_view program) { return std::string(program) + " " TOLLWICK_VERSION "\n"; }

std::string HelpText() {
    return std::string(TERMINAL_HELP) + std::string(SETTINGS_HELP) + std::string(TERMINAL_HELP_END);
}

std::string_view SettingsHelp() { return SETTINGS_HELP; }

bool AnswerCommandLine(int argc, const char* const* argv, std::string_view program, std::string_view help,
                       int* exitCode) {
    const CommandLine commandLine = ParseCommandLine(argc, argv);
    // A string_view need not end in a zero byte, which the %s below relies on, hence the copy.
    const std::string name(program);
    std::string text;
    switch (commandLine.action) {
        case CommandLineAction::Run: return true;
        case CommandLineAction::ShowHelp: text = help; break;
        case CommandLineAction::ShowVersion: text = VersionText(program); break;
        case CommandLineAction::Refuse:
            // Printable escapes control characters, so an argument holding an escape byte shows as
            // \x1b instead of acting on the terminal.
            std::fprintf(stderr, "%s: unknown argument '%s' (see '%s --help')\n", name.c_str(),
                         Printable(commandLine.badArgument).c_str(), name.c_str());
            *exitCode = EXIT_USAGE;
            return false;
    }
    // fwrite may only fill the buffer, so an error such as a full disk can first show at fflush;
    // both have to succeed before 0 is reported.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: write error: %s\n", name.c_str(), std::strerror(errno));
        *exitCode = 1;
        return false;
    }
    *exitCode = 0;
    return false;
}

}  // namespace linux_services
