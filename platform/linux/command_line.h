// The Linux command's conventions, kept apart from the application, which ignores its command line:
// --help and --version answer on standard output, anything else is refused before the screen is
// taken over. Every argument is checked: one that is refused is refused wherever it stands.
#pragma once

#include <string>
#include <string_view>

namespace linux_services {

enum class CommandLineAction { Run, ShowHelp, ShowVersion, Refuse };

struct CommandLine {
    CommandLineAction action;
    std::string_view badArgument;  // the first argument refused, for Refuse
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The program's name and the version the build gives it (TOLLWICK_VERSION), as --version prints it.
std::string VersionText(std::string_view program);
// The terminal program's usage, keys and settings.
std::string HelpText();
// The settings both programs take, under their heading, for each program's help.
std::string_view SettingsHelp();

// What the command line asks of the program called `program`: true when it is to run. Otherwise it
// has been answered here, and *exitCode is the program's exit code: --help prints `help` and
// --version the version line on standard output (0, or 1 with one line on standard error when the
// answer cannot be written); anything else is refused in one line on standard error that names
// the argument (EXIT_USAGE).
bool AnswerCommandLine(int argc, const char* const* argv, std::string_view program, std::string_view help,
                       int* exitCode);

// Exit code of a refused command line, as for any command used wrongly.
inline constexpr int EXIT_USAGE = 2;

}  // namespace linux_services
