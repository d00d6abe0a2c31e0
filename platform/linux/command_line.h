// The Linux command's conventions, kept apart from the application, which ignores its command line:
// --help and --version answer on standard output, anything else is refused before the screen is
// taken over.
#pragma once

#include <string_view>

namespace services {

enum class CommandLineAction { Run, ShowHelp, ShowVersion, Refuse };

struct CommandLine {
    CommandLineAction action;
    std::string_view badArgument;  // the first argument refused, for Refuse
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The program's name and the version the build gives it (TOLLWICK_VERSION), as --version prints it.
std::string_view VersionText();
std::string_view HelpText();

// Exit code of a refused command line, as for any command used wrongly.
inline constexpr int EXIT_USAGE = 2;

}  // namespace services
